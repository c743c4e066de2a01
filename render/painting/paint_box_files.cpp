// The paint box's files: loading a map into the active kind, saving the active map, and naming and
// writing the painted maps beside a document being saved.
#include <set>
#include <system_error>

#include "core/command_router.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "core/small_dialogs.h"
#include "core/texture_names.h"
#include "core/texture_slots.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"
#include "modelling/painting/texture_bmp.h"
#include "modelling/surfaces/surface_object.h"
#include "platform/files/document_path.h"
#include "platform/files/program_folder.h"
#include "platform/host/dialogs.h"
#include "render/painting/paint_box.h"

namespace {

// The first "<base>_i<N>.BMP" after `counter` whose file does not exist yet; the counter moves on to N.
std::filesystem::path NextFreeName(const std::string& base, int& counter) {
  for (;;) {
    std::filesystem::path candidate = base + "_i" + std::to_string(++counter) + ".BMP";
    std::error_code ignored;
    if (!std::filesystem::exists(candidate, ignored)) return candidate;
  }
}

// The table indices the maps of the document's objects refer to.
std::set<int> UsedTextures(const SceneItems& document) {
  std::set<int> used;
  for (int i = 0; i < document.GetObjectCount(); ++i) {
    EditItem* item = document.GetObject(i);
    if (!item->HasSurface()) continue;
    for (int kind = 0; kind < TextureSlots::kSlotCount; ++kind) used.insert(item->GetMesh()->GetTextureIndex(kind));
  }
  return used;
}

// The document path up to the last "." of its file name.
std::string BaseOf(const std::filesystem::path& document) {
  std::filesystem::path base = document;
  base.replace_extension();
  return base.string();
}

}  // namespace

std::string PaintBox::ImageActionName() {
  const SceneObject* maps = SelectedMaps();
  if (!maps) return "none.BMP";
  const std::string name = scene_.Textures().GetFileName(maps->GetTextureIndex(activeKind_));
  return name.starts_with('?') ? "dnew.bmp" : name;
}

void PaintBox::LoadTexture(const std::string& fileName) {
  colourType_ = kPaintColour;
  SceneObject* maps = SelectedMaps();
  // A played line has lost the blanks of the path it names.
  if (!maps || !maps->LoadMapFile(activeKind_, platform::ExistingFileName(fileName, platform::ProgramFolder()))) return;
  AddRedrawFlags(redraw::kScene | redraw::kPanels);
  AfterEdit();
}

void PaintBox::ChooseImageFile(bool save) {
  platform::DialogHost& dialogs = platform::GetDialogHost();
  const SceneObject* maps = SelectedMaps();
  platform::FileDialogRequest request;
  request.title = save ? "Save Image" : "Load Image";
  request.save = save;
  request.filter = save ? kSaveFilter : kLoadFilter;
  request.defaultExtension = save ? "bmp" : "";
  request.initialPath = platform::ResolveDocumentPath(ImageActionName(), platform::ProgramFolder()).string();
  if (!save) {
    if (const std::optional<std::string> chosen = dialogs.ChooseFile(request))
      g_pCommandRouter->SendCommand("!PaintBox:LoadTexture:" + *chosen);
    return;
  }
  const int slot = maps ? maps->GetTextureIndex(activeKind_) : -1;
  platform::Texture* texture = scene_.Textures().GetTexture(slot);
  if (!texture) return;
  const std::optional<std::string> chosen = dialogs.ChooseFile(request);
  if (!chosen) return;
  Setting(SettingsSlot::LastImage) = *chosen;
  // The slot takes the file's name only once the file holds the whole map.
  if (const Status written = WriteTextureBmp(*texture, *chosen))
    scene_.Textures().Rename(slot, *chosen);
  else
    ReportError("The image was not saved to " + *chosen + ": " + written.reason() + "; the painting is kept.");
  AddRedrawFlags(redraw::kPanels);
}

Status PaintBox::AddImageFile(const SceneItems& document, const std::filesystem::path& documentPath) {
  TextureNames& textures = scene_.Textures();
  const std::string base = BaseOf(documentPath);
  const std::set<int> used = UsedTextures(document);
  int counter = 0;
  std::string failures;
  for (const int slot : used) {
    platform::Texture* texture = textures.GetTexture(slot);
    if (!texture || !textures.GetFileName(slot).starts_with('?')) continue;
    // A copy whose strokes were all undone is its file again: that file is named, and no copy written.
    if (const std::optional<std::string> unchanged = textures.UnchangedFile(slot)) {
      textures.Rename(slot, *unchanged);
      continue;
    }
    const std::filesystem::path name = NextFreeName(base, counter);
    if (const Status written = WriteTextureBmp(*texture, name))
      textures.Rename(slot, name.string());
    else
      failures += (failures.empty() ? "" : "; ") + ("the painted map " + name.string() + " cannot be written: ") +
                  written.reason();
  }
  if (failures.empty()) return Status::Ok();
  return Status::Error(failures);
}
