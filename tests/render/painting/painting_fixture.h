// A paint box over one selected lathe whose maps come from a texture table of made-up files on the null
// device, on the model's wiring; the test is the interface the paint box asks and the undo ring's scene.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/d3d_app_framework.h"
#include "core/kelpa_app.h"
#include "core/undo_manager.h"
#include "draw/texture_table.h"
#include "modelling/objects/scene_items.h"
#include "modelling/surface_items/surface_items.h"
#include "modelling/surfaces/object_properties.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/gfx/texture_from_file.h"
#include "platform/image/image_file.h"
#include "platform/math/run_time_rand.h"
#include "render/painting/paint_box.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_folder.h"

class PaintingFixture : public test_support::ModelTest, public PaintBoxScene, public UndoContext {
 protected:
  static constexpr int kMapSide = 64;
  static constexpr uint32_t kWhite = 0xFFFFFFFF;

  PaintingFixture() {
    platform::PresentParameters params;
    params.backBufferWidth = 64;
    params.backBufferHeight = 64;
    device_ = platform::CreateRecordingDevice(params);
    device_->SetRecording(false);
    table_->SetDevice(device_.get());
    g_pDevice = device_.get();
    items_.SetSelected(items_.AddObject(MakeLathe()));
    platform::SeedRand(1);
  }

  ~PaintingFixture() override {
    items_.DeleteAllObjects();
    g_pDevice = nullptr;
    g_settings = settings_;
    std::filesystem::remove_all(folder_);
  }

  // PaintBoxScene.
  SceneItems& Items() override { return items_; }
  TextureNames& Textures() override { return *table_; }
  BrushFamily CurrentBrushFamily() override { return family_; }
  void SelectPaintTool() override { family_ = BrushFamily::Paint; }
  void BringMapViewIntoLayout(int mapKind) override { broughtKinds_.push_back(mapKind); }
  std::optional<CameraFrame> PerspectiveFrame() const override { return std::nullopt; }
  std::optional<CameraFrame> CameraViewFrame() const override { return std::nullopt; }

  // UndoContext: only image pixels come back here.
  StreamItem* SelectedObject() override { return nullptr; }
  std::vector<StreamItem*> SelectionObjects() override { return {}; }
  void ItemRestored(StreamItem&) override {}
  void AddStoredItem(File&) override {}
  void RemoveItemByNumber(int32_t) override {}
  void WriteImagePixels(uint32_t slot, std::span<const std::byte> pixels) override {
    box_.WriteImagePixels(slot, pixels);
  }

  // A lathe of a half circle about the y axis: a sphere of radius 1 at the origin.
  static std::unique_ptr<LatheItem> MakeLathe() {
    auto lathe = std::make_unique<LatheItem>();
    lathe->GetMesh()->SetResolution(8);
    EditCurve::SetStrokeSmoothing(false);
    Curve axis, profile;
    for (int i = 0; i <= 8; ++i) {
      const float t = -1.5707964f + 3.1415927f * static_cast<float>(i) / 8;
      axis.AddPoint({0, std::sin(t), 0});
      profile.AddPoint({i == 0 || i == 8 ? 0 : std::cos(t), std::sin(t), 0});
    }
    lathe->AddCurve(EditCurve(axis, {0, 0, 1}));
    lathe->AddCurve(EditCurve(profile, {0, 0, 1}));
    EditCurve::SetStrokeSmoothing(true);
    return lathe;
  }

  SurfaceObject& Surface() { return *items_.GetSelected()->GetMesh(); }
  int Slot(int mapKind) { return Surface().GetTextureIndex(mapKind); }
  // The selected surface's paint-map range: base (u, v) and end (u, v).
  void SetTextureRange(float bu, float bv, float eu, float ev) {
    using namespace object_property;
    Surface().SetProperty(kTextureBaseU, bu);
    Surface().SetProperty(kTextureBaseV, bv);
    Surface().SetProperty(kTextureEndU, eu);
    Surface().SetProperty(kTextureEndV, ev);
  }
  platform::Texture* Texture(int mapKind) { return table_->GetTexture(Slot(mapKind)); }
  void Send(const std::string& verb, const std::string& arguments = "") { box_.HandleCommand(verb, arguments); }

  // Level 0 of the map of a kind as 32-bit texels, top row first.
  std::vector<uint32_t> Texels(int mapKind) {
    std::vector<uint32_t> texels;
    platform::Texture* texture = Texture(mapKind);
    platform::LockedRect locked;
    platform::SurfaceDesc desc;
    if (!texture || platform::Failed(texture->GetLevelDesc(0, &desc)) ||
        platform::Failed(texture->LockRect(0, &locked, nullptr, platform::Lock::ReadOnly)))
      return texels;
    for (uint32_t y = 0; y < desc.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) + y * locked.pitch);
      texels.insert(texels.end(), row, row + desc.width);
    }
    texture->UnlockRect(0);
    return texels;
  }

  // Indices of the texels that differ.
  static std::vector<int> Changed(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
    std::vector<int> changed;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
      if (before[i] != after[i]) changed.push_back(static_cast<int>(i));
    return changed;
  }

  // A file the made-up table can load: side length and fill colour; names starting "missing" fail.
  Result<platform::LoadedTexture> LoadMadeUpFile(platform::Device& device, const std::filesystem::path& path,
                                                 uint32_t levels) {
    if (path.filename().string().starts_with("missing")) return Status::Error("no such made-up file");
    // An image file the test's saves wrote is read back as it is.
    if (const Result<platform::DecodedImage> read = platform::LoadImageFile(path)) {
      platform::TextureFromFileOptions options;
      options.mipLevels = levels;
      options.format = platform::Format::A8R8G8B8;
      Result<platform::LoadedTexture> made = platform::CreateTextureFromImage(device, read.value(), options);
      if (made) return made;
    }
    platform::RefPtr<platform::Texture> texture;
    if (platform::Failed(device.CreateTexture(kMapSide, kMapSide, levels, 0, platform::Format::A8R8G8B8,
                                              platform::Pool::Managed, texture.Put())))
      return Status::Error("no such made-up file");
    for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
      platform::LockedRect locked;
      platform::SurfaceDesc desc;
      texture->GetLevelDesc(level, &desc);
      texture->LockRect(level, &locked, nullptr, 0);
      for (uint32_t y = 0; y < desc.height; ++y)
        for (uint32_t x = 0; x < desc.width; ++x)
          std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &kWhite, 4);
      texture->UnlockRect(level);
    }
    platform::ImageInfo info;
    info.width = info.height = kMapSide;
    info.mipLevels = texture->GetLevelCount();
    return platform::LoadedTexture{std::move(texture), info};
  }

  const std::array<std::string, CKelpaApp::kSettingsCount> settings_ = g_settings;
  std::filesystem::path folder_ = test_support::FreshTestFolder("painting");
  platform::RefPtr<platform::RecordingDevice> device_;
  std::unique_ptr<TextureNameTable> table_ = std::make_unique<TextureNameTable>(
      folder_ / "program", [this](platform::Device& device, const std::filesystem::path& path, uint32_t levels) {
        return LoadMadeUpFile(device, path, levels);
      });
  // The program's table while the test lives.
  Published<TextureNames> publishedTable_{g_textureNames, *table_};
  SceneItems& items_ = scene;
  // The ring's scene is the test, so an undone image action comes back to the paint box.
  UndoManager undo_{*this};
  Published<UndoManager> publishedUndo_{g_pUndoManager, undo_};
  PaintBox box_{*this};
  Published<PaintBox> publishedBox_{g_pPaintBox, box_};
  BrushFamily family_ = BrushFamily::Paint;
  std::vector<int> broughtKinds_;
};
