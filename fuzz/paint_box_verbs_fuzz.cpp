// Feeds arbitrary command lines to the paint box over a selected lathe: no crash, no lock left open, the
// paint region inside the map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/command_router.h"
#include "core/d3d_app_framework.h"
#include "core/undo_manager.h"
#include "draw/texture_table.h"
#include "gui/tools/tool_table.h"
#include "modelling/objects/scene_items.h"
#include "modelling/surface_items/surface_items.h"
#include "platform/gfx/null/recording_device.h"
#include "render/painting/paint_box.h"
#include "tests/support/program_fixture.h"

namespace {

// The interface and the undo ring's scene as the paint box sees them: the tool comes from the input.
class FuzzScene : public PaintBoxScene, public UndoContext {
 public:
  FuzzScene(SceneItems& items, TextureNames& textures) : items_(items), textures_(textures) {}
  SceneItems& Items() override { return items_; }
  TextureNames& Textures() override { return textures_; }
  BrushFamily CurrentBrushFamily() override { return ToolBrushFamily(tool); }
  void SelectPaintTool() override { tool = tools::kPaintBrush; }
  void BringMapViewIntoLayout(int) override {}
  std::optional<CameraFrame> PerspectiveFrame() const override { return std::nullopt; }
  std::optional<CameraFrame> CameraViewFrame() const override { return std::nullopt; }
  StreamItem* SelectedObject() override { return nullptr; }
  std::vector<StreamItem*> SelectionObjects() override { return {}; }
  void ItemRestored(StreamItem&) override {}
  void AddStoredItem(File&) override {}
  void RemoveItemByNumber(int32_t) override {}
  void WriteImagePixels(uint32_t slot, std::span<const std::byte> pixels) override {
    if (box) box->WriteImagePixels(slot, pixels);
  }

  int32_t tool = tools::kPaintBrush;
  PaintBox* box = nullptr;

 private:
  SceneItems& items_;
  TextureNames& textures_;
};

// Every file is a small grey map with three mip levels; names starting "missing" are not there.
Result<platform::LoadedTexture> LoadMadeUp(platform::Device& device, const std::filesystem::path& path,
                                           uint32_t levels) {
  if (path.filename().string().starts_with("missing")) return Status::Error("no such made-up file");
  platform::RefPtr<platform::Texture> texture;
  if (platform::Failed(device.CreateTexture(16, 16, levels == 0 ? 3 : levels, 0, platform::Format::A8R8G8B8,
                                            platform::Pool::Managed, texture.Put())))
    return Status::Error("the texture cannot be made");
  for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
    platform::LockedRect locked;
    platform::SurfaceDesc desc;
    texture->GetLevelDesc(level, &desc);
    if (platform::Failed(texture->LockRect(level, &locked, nullptr, 0)))
      return Status::Error("the texture cannot be filled");
    std::memset(locked.bits, 0x80, size_t(locked.pitch) * desc.height);
    texture->UnlockRect(level);
  }
  return platform::LoadedTexture{std::move(texture), {}};
}

std::unique_ptr<LatheItem> MakeLathe() {
  auto lathe = std::make_unique<LatheItem>();
  lathe->GetMesh()->SetResolution(4);
  Curve profile;
  for (int i = 0; i <= 4; ++i) profile.AddPoint({0.5f + 0.1f * float(i % 2), float(i), 0});
  lathe->AddCurve(EditCurve(profile, {0, 0, 1}));
  return lathe;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::PresentParameters params;
  params.backBufferWidth = params.backBufferHeight = 16;
  const platform::RefPtr<platform::Device> device = platform::CreateNullDevice(params).value();
  TextureNameTable table("/nonexistent", LoadMadeUp);
  table.SetDevice(device.get());
  const Published<TextureNames> publishedTable(g_textureNames, table);
  g_pDevice = device.get();
  test_support::ModelWiring wiring;
  FuzzScene scene(wiring.items, table);
  // The ring's scene is the fuzz scene, so an undone image action comes back to the paint box.
  UndoManager undo(scene);
  const Published<UndoManager> publishedUndo(g_pUndoManager, undo);
  SceneItems& items = wiring.items;
  items.SetSelected(items.AddObject(MakeLathe()));
  PaintBox box(scene);
  const Published<PaintBox> publishedBox(g_pPaintBox, box);
  scene.box = &box;

  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string line(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // "!" lines reach the undo ring and the tool: the rest go to the paint box as "verb:arguments".
    if (line == "!Undo") {
      undo.Undo();
    } else if (line.starts_with("!Tool ")) {
      scene.tool = std::atoi(line.c_str() + 6);
    } else if (line == "!Deselect") {
      items.Deselect();
    } else {
      box.Dispatch(line);
    }
    // Every verb unlocks what it locked, and the region stays inside the map it was made for.
    if (box.LockTexture()) {
      const PaintRegion& r = box.Region();
      if (r.x0 < 0 || r.y0 < 0 || r.x0 > r.x1 || r.y0 > r.y1 || r.x1 > 16 || r.y1 > 16) std::abort();
      box.UnlockTexture();
    }
    for (int slot = 0; slot < table.GetCount(); ++slot) {
      platform::Texture* texture = table.GetTexture(slot);
      platform::LockedRect locked;
      if (texture && platform::Succeeded(texture->LockRect(0, &locked, nullptr, platform::Lock::ReadOnly)))
        texture->UnlockRect(0);
      else if (texture)
        std::abort();
    }
  }
  items.DeleteAllObjects();
  g_pDevice = nullptr;
  return 0;
}
