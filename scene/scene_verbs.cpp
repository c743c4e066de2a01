// The verbs of the command target "Scene": the verb table, and the verbs for files, scripts, layers and options.
#include <optional>

#include "core/app_commands.h"
#include "core/command_router.h"
#include "core/command_text.h"
#include "core/redraw.h"
#include "modelling/objects/default_names.h"
#include "modelling/surfaces/scene_object.h"
#include "scene/scene.h"

namespace {

// Playback removes blanks from lines, so fixed arguments are compared without them.
std::string WithoutBlanks(const std::string& text) {
  // Only the space character is removed; tabs and other blanks stay. For example, "Mirror Paste"
  // becomes "MirrorPaste".
  std::string result;
  for (char c : text)
    if (c != ' ') result += c;
  return result;
}

// What a verb's handler is given: its fixed words without blanks, or a value as it came.
enum class VerbArgument { Words, Value };

// One row of the verb table: the verb's name, the Scene member that handles it, and whether its
// argument is stripped of spaces.
struct SceneVerb {
  const char* verb;
  void (Scene::*handle)(const std::string& argument);
  VerbArgument argument;
};

}  // namespace

void Scene::HandleCommand(const std::string& verb, const std::string& text) {
  using enum VerbArgument;
  // The table is built once. A new verb needs a row here that names a Scene member taking const
  // std::string&. Words fits handlers that compare against fixed words; Value fits paths, vectors
  // and numbers.
  static constexpr SceneVerb kVerbs[] = {
      {"Create", &Scene::CreateVerb, Words},
      {"Mesh", &Scene::MeshVerb, Words},
      {"SetSelectOrigin", &Scene::SetSelectOriginVerb, Value},
      {"SetRotationAxis", &Scene::SetRotationAxisVerb, Value},
      {"SetTransformCentre", &Scene::SetTransformCentreVerb, Value},
      {"SetWidgitParams", &Scene::SetWidgitParamsVerb, Value},
      {"SelectEditItem", &Scene::SelectEditItemVerb, Value},
      {"SelectEditCurve", &Scene::SelectEditCurveVerb, Value},
      {"Select", &Scene::Select, Words},
      {"SelectItem", &Scene::SelectItemVerb, Value},
      {"SetParent", &Scene::SetParentVerb, Value},
      {"Widgit", &Scene::WidgitVerb, Words},
      {"Delete", &Scene::DeleteVerb, Words},
      {"Script", &Scene::ScriptVerb, Words},
      {"Close", &Scene::CloseVerb, Words},
      {"Edit", &Scene::EditVerb, Words},
      {"Background", &Scene::BackgroundVerb, Words},
      {"File", &Scene::FileVerb, Words},
      {"ShowLayer", &Scene::ShowLayerVerb, Value},
      {"HideLayer", &Scene::HideLayerVerb, Value},
      {"NewGroup", &Scene::NewGroupVerb, Value},
      {"ImportObj", &Scene::ImportObjVerb, Value},
      {"SetNameCount", &Scene::SetNameCountVerb, Value},
      {"SetDrawOption", &Scene::SetDrawOptionVerb, Value},
      {"SetDefaultMap", &Scene::SetDefaultMapVerb, Value},
      {"RenderMode", &Scene::RenderModeVerb, Value},
      {"Warp", &Scene::WarpVerb, Words},
      {"WarpStart", &Scene::WarpStartVerb, Value},
      {"WarpSize", &Scene::WarpSizeVerb, Value},
  };
  // When FindVerb gives no row, no handler is called. Words arguments lose their spaces before the
  // handler sees them; Value arguments arrive unchanged.
  if (const SceneVerb* row = FindVerb(kVerbs, verb))
    (this->*row->handle)(row->argument == Words ? WithoutBlanks(text) : text);
}

// Each word is tested on its own, and an unknown word does nothing.
void Scene::ScriptVerb(const std::string& operation) {
  if (operation == "Playback") Router().PlayScriptDialog();
  if (operation == "Record") Router().BrowseScript();
  if (operation == "Stop") Router().StopRecording();
}

void Scene::BackgroundVerb(const std::string& operation) {
  if (operation == "Overlay") ToggleOverlayBackdrop();
}

void Scene::FileVerb(const std::string& operation) {
  if (operation == "Save") SaveDialog();
  // Open passes true and Merge passes false. The group tree is rebuilt after either one, whatever
  // the dialog did.
  if (operation == "Open" || operation == "Merge") {
    OpenDialog(operation == "Open");
    items_.RebuildGroupTree();
  }
  if (operation == "Clear") NewScene();
  if (operation == "Export") Export();
}

void Scene::ShowLayerVerb(const std::string& layer) { SetLayerShown(layer, true); }

void Scene::HideLayerVerb(const std::string& layer) { SetLayerShown(layer, false); }

void Scene::SetLayerShown(const std::string& layer, bool shown) {
  // LayerOf turns the parsed number into a bit position, which must be below 32 for the shift to
  // be defined. A position of 3 gives bit 0x8: showing ORs it into the mask, and hiding clears it.
  const uint32_t bit = 1u << LayerOf(ParseUInt(layer));
  const uint32_t mask = items_.GetLayerMask();
  items_.SetLayerMask(shown ? (mask | bit) : (mask & ~bit));
  AddRedrawFlags(redraw::kAll);
}

void Scene::SetNameCountVerb(const std::string& kindAndCount) {
  // "Lathe,3": the next lathe made is Lathe4.
  const TextSplit split = SplitAtFirst(kindAndCount, ',');
  // A word that NamedKindOfWord does not know leaves every count unchanged. Only the second number
  // that ParseIntPair reads from the right part is used.
  if (const std::optional<NamedKind> kind = NamedKindOfWord(split.left))
    SetItemsCounted(*kind, ParseIntPair(split.right).second);
}

void Scene::SetDrawOptionVerb(const std::string& indexAndValue) {
  // Any value other than 0 turns the option on, so "4,7" and "4,1" act alike.
  const auto [index, value] = ParseIntPair(indexAndValue);
  ApplyDrawOption(index, value != 0);
}

void Scene::SetDefaultMapVerb(const std::string& kindAndPath) {
  const MapFileArgument map = ParseMapFileArgument(kindAndPath);
  SetDefaultMapFile(map.kind, map.path);
}

void Scene::RenderModeVerb(const std::string& mode) {
  // The parsed number is cut to its low eight bits, so 257 becomes mode 1.
  ToggleRenderMode(RenderMode(static_cast<uint8_t>(ParseUInt(mode))));
}
