// The scene's file operations: new, open, merge, save, the older flat format and open by name.
#include <algorithm>
#include <cctype>

#include "core/app_commands.h"
#include "core/command_router.h"
#include "core/kelpa_app.h"
#include "core/small_dialogs.h"
#include "modelling/objects/edit_item.h"
#include "platform/files/document_path.h"
#include "platform/host/dialogs.h"
#include "scene/scene.h"

namespace {

// Every message box carries kProductName as its title; the answer is returned for the prompts that
// ask a question.
platform::DialogAnswer Tell(const std::string& text, platform::MessageButtons buttons, platform::MessageIcon icon) {
  return platform::GetDialogHost().ShowMessage(text, kProductName, buttons, icon);
}

// Reasons given one a line, as one clause of a sentence.
std::string OneLine(const std::string& lines) {
  // Empty lines are skipped: "a\n\nb\n" gives "a" at start 0, skips start 2, adds "; b" at start
  // 3, then start 5 equals the size and the loop ends with "a; b".
  std::string text;
  for (size_t start = 0; start < lines.size();) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    if (end > start) text += (text.empty() ? "" : "; ") + lines.substr(start, end - start);
    start = end + 1;
  }
  return text;
}

// "a", "a and b", "a, b and c".
std::string ListOf(const std::vector<std::string>& names) {
  std::string text;
  // The separator is chosen by position: none before the first name, " and " before the last, ", "
  // otherwise; for three names i=1 gives ", " and i=2 gives " and ". An empty list gives an empty
  // string.
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

std::string LowerCaseExtension(const std::string& path) {
  // The last four characters are taken as the extension, so "scene.KLP" gives ".klp"; a name
  // shorter than four is lowered whole. The unsigned char parameter keeps tolower defined for
  // bytes above 127.
  std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : path;
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension;
}

}  // namespace

// A redraw is requested before the dialog opens. The dialog starts at the stored last document,
// resolved against the program folder; the chosen path is resolved the same way and stored back
// through ToStoredPath. A cancel returns nothing and leaves the setting as it was.
std::optional<std::filesystem::path> Scene::ChooseDocument(const char* title, bool save, const char* filter) {
  RequestRedraw();
  platform::FileDialogRequest request;
  request.title = title;
  request.save = save;
  request.filter = filter;
  request.defaultExtension = "klp";
  request.initialPath = platform::ResolveDocumentPath(Setting(SettingsSlot::Document), programFolder_).string();
  const std::optional<std::string> chosen = platform::GetDialogHost().ChooseFile(request);
  if (!chosen) return std::nullopt;
  const std::filesystem::path path = platform::ResolveDocumentPath(*chosen, programFolder_);
  Setting(SettingsSlot::Document) = platform::ToStoredPath(path, programFolder_);
  return path;
}

// A failed read gives one error and ends there. Otherwise the first matching case is reported:
// nothing read from a chunked file, nothing read from another file, or read up to the damage; an
// undamaged read shows nothing. Missing maps are reported only when something was read.
void Scene::ReportRead(const std::filesystem::path& path, const Result<DocumentRead>& result) {
  if (!result) {
    Tell("Cannot open " + path.string() + ": " + result.reason() + ".", platform::MessageButtons::Ok,
         platform::MessageIcon::Error);
    return;
  }
  const DocumentRead& read = result.value();
  const std::string reasons = OneLine(read.problems);
  const std::string where = " The damage: " + reasons + ".";
  if (read.NothingBeforeDamage() && read.chunked) {
    Tell(path.string() + " is damaged, and nothing before the damage could be read; the model is left as it was." +
             where,
         platform::MessageButtons::Ok, platform::MessageIcon::Error);
  } else if (read.NothingBeforeDamage()) {
    Tell("Cannot read " + path.string() + ": it is not a Kelpa document, or a damaged one (" + reasons +
             "); the model is left as it was.",
         platform::MessageButtons::Ok, platform::MessageIcon::Error);
  } else if (read.Damaged()) {
    // itemsRead picks the wording: 1 gives "1 item was kept.", 3 gives "3 items were kept.".
    Tell(path.string() + " is damaged; it was read up to the damage, and " + std::to_string(read.itemsRead) +
             (read.itemsRead == 1 ? " item was kept." : " items were kept.") + where,
         platform::MessageButtons::Ok, platform::MessageIcon::Warning);
  }
  if (!read.NothingBeforeDamage() && !read.missingMaps.empty()) {
    const bool one = read.missingMaps.size() == 1;
    Tell(std::string(one ? "The map " : "The maps ") + ListOf(read.missingMaps) + " of " + path.string() +
             " could not be loaded, from where the document says or from beside it; " +
             (one ? "a default map stands in for it." : "default maps stand in for them."),
         platform::MessageButtons::Ok, platform::MessageIcon::Warning);
  }
}

void Scene::ReportSaveFailure(const std::filesystem::path& path, const std::string& reason) {
  std::error_code ignored;
  // exists is asked with an error code, so a failing check counts as no previous file instead of
  // throwing.
  const bool previous = std::filesystem::exists(path, ignored);
  ReportError("The document was not saved to " + path.string() + ": " + reason +
              (previous ? "; the previous file is unchanged." : "."));
}

// Anything but Yes leaves the scene as it was; on Yes the undo history is cleared together with
// the objects.
void Scene::NewScene() {
  if (Tell(kClearPrompt, platform::MessageButtons::YesNo, platform::MessageIcon::Question) !=
      platform::DialogAnswer::Yes)
    return;
  GetUndoManager().Clear();
  items_.DeleteAllObjects();
}

Result<DocumentRead> Scene::LoadDocument(const std::filesystem::path& path, DocumentFileReader read, bool replace) {
  // Read into a list of its own, so a file that cannot be read leaves the model as it was.
  SceneItems loaded(paintBox_);
  Result<DocumentRead> result = read(loaded, path);
  ReportRead(path, result);
  // A failed read, or one that got nothing before the damage, returns here after its report, with
  // the model and undo history untouched.
  if (!result || result.value().NothingBeforeDamage()) return result;
  // Replacing clears the undo history and every object before the loaded list is adopted.
  if (replace) {
    GetUndoManager().Clear();
    items_.DeleteAllObjects();
    items_.AdoptObjects(loaded);
  } else {
    // Every existing item is marked old and its remapped mark cleared before adoption, so those
    // marks set the present items apart from the merged ones.
    for (int i = 0; i < items_.GetObjectCount(); ++i) {
      EditItem* item = items_.GetObject(i);
      item->SetFlag(item_flags::kMarkOld, true);
      item->SetFlag(item_flags::kMarkRemapped, false);
    }
    // base is read before AdoptObjects, so it reflects only the items already in the scene when
    // the new ones are renumbered.
    const int32_t base = items_.NextItemNumber();
    items_.AdoptObjects(loaded);
    items_.RenumberNewItems(base);
    items_.RebuildGroupTree();
  }
  // The selection is cleared after a replace and after a merge alike.
  items_.Deselect();
  ShowChangedScene();
  return result;
}

// True for a read that did not fail and came from a chunked document, damaged or not.
bool Scene::OpenDocumentFile(const std::filesystem::path& path) {
  const Result<DocumentRead> result = LoadDocument(path, ::OpenDocumentFile, true);
  return result && result.value().chunked;
}

void Scene::MergeDocumentFile(const std::filesystem::path& path) {
  // LoadDocument reported what went wrong.
  static_cast<void>(LoadDocument(path, ::OpenDocumentFile, false));
}

// The title names the operation; the views are marked dirty even after a read that failed.
void Scene::OpenDialog(bool replace) {
  const std::optional<std::filesystem::path> path = ChooseDocument(replace ? "Open" : "Merge", false, kDocumentFilter);
  if (!path) return;
  // LoadDocument reported what went wrong.
  static_cast<void>(LoadDocument(*path, ::OpenDocumentFile, replace));
  MarkAllViewsDirty();
}

bool Scene::SaveDocument(const std::filesystem::path& path) {
  // The document names its painted maps by their files, so they are written first; a map that cannot be
  // written keeps the previous document (and the files it names) as they were.
  if (const Status maps = paintBox_.AddImageFile(items_, path); !maps.ok()) {
    ReportSaveFailure(path, maps.reason());
    return false;
  }
  const Status saved = SaveDocumentFile(items_, path, backBuffer_);
  // The views are marked dirty whether or not the write succeeded.
  MarkAllViewsDirty();
  if (!saved) ReportSaveFailure(path, saved.reason());
  return saved.ok();
}

bool Scene::SaveDialog() {
  const std::optional<std::filesystem::path> path = ChooseDocument("Save", true, kDocumentFilter);
  return path && SaveDocument(*path);
}

// The scene and undo history are cleared before the extension is checked, so a name with any other
// extension leaves an empty scene and returns true. The name is resolved against the current
// directory rather than the program folder, and the extension test ignores case.
bool Scene::OpenByName(const std::string& name) {
  GetUndoManager().Clear();
  items_.DeleteAllObjects();
  std::error_code ignored;
  const std::filesystem::path path = platform::ResolveDocumentPath(name, std::filesystem::current_path(ignored));
  const std::string extension = LowerCaseExtension(name);
  if (extension == ".klp") {
    // A flat document read whole is as good as a chunked one.
    const Result<DocumentRead> result = LoadDocument(path, ::OpenDocumentFile, true);
    // Any damage makes this false, even though what came before the damage was kept.
    return result && !result.value().Damaged();
  }
  if (extension == ".txt") {
    // True when the router started playing the script.
    return Router().StartPlayback(path.string());
  }
  return true;
}

// ok() is true for any read that did not fail, including one that got nothing before the damage
// and left the model unchanged.
bool Scene::ReadOldFormat(const std::filesystem::path& path, bool replace) {
  return LoadDocument(path, ReadOldFormatFile, replace).ok();
}

bool Scene::SaveOldFormat(const std::filesystem::path& path) {
  const Status saved = SaveOldFormatFile(items_, path);
  if (!saved) ReportSaveFailure(path, saved.reason());
  return saved.ok();
}

void Scene::ImportOldDialog(bool replace) {
  const std::optional<std::filesystem::path> path = ChooseDocument("Open Older Format", false, kOldFormatFilter);
  if (!path) return;
  ReadOldFormat(*path, replace);
}

void Scene::SaveOldDialog() {
  const std::optional<std::filesystem::path> path = ChooseDocument("Save Older Format", true, kOldFormatFilter);
  if (!path) return;
  // The user is asked only when the flat format would drop something; with lost = 3 the prompt
  // begins "3 groups or meshes", and any answer but Ok cancels the save.
  if (const int lost = CountItemsLostInFlatFormat(items_); lost > 0) {
    const std::string text = std::to_string(lost) +
                             " groups or meshes cannot be read back from the older format and will be missing "
                             "when the file is opened again. Save anyway?";
    if (Tell(text, platform::MessageButtons::OkCancel, platform::MessageIcon::Warning) != platform::DialogAnswer::Ok)
      return;
  }
  SaveOldFormat(*path);
}
