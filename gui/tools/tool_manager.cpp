// Tool choice, the effective tool and its cursor.
#include "gui/tools/tool_manager.h"

#include "core/command_router.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "platform/files/program_folder.h"
#include "platform/host/virtual_keys.h"
#include "platform/image/image_file.h"
#include "render/elements/gui_frame.h"

ToolManager* g_pToolManager = nullptr;

namespace {

// Valid tool indices run from 0 to 26, the rows of the tool table.
bool IsToolIndex(int32_t tool) { return tool >= 0 && tool < tools::kCount; }

}  // namespace

ToolManager::ToolManager(InterfaceContext& context, const InputHandler* input) : context_(context), input_(input) {}

ToolManager::~ToolManager() = default;

void ToolManager::HandleCommand(const std::string& verb, const std::string& arguments) {
  if (verb == "SetTool") SetTool(arguments);
}

std::filesystem::path ToolManager::DefaultCursorFolder() { return platform::ProgramFolder() / "cursors"; }

void ToolManager::Startup(const std::filesystem::path& cursorFolder) {
  RegisterSelf();
  for (const ToolDef& tool : ToolTable()) {
    const std::optional<ToolCursor> cursor = FindToolCursor(tool.cursorId);
    // Ids that are in no cursor record are skipped, and an id already loaded keeps its first
    // image, so Startup can run again without reloading.
    if (!cursor || cursorImages_.contains(tool.cursorId)) continue;
    Result<platform::DecodedImage> decoded =
        platform::LoadImageFile(cursorFolder / ("cursor_" + std::to_string(tool.cursorId) + ".bmp"));
    if (!decoded) continue;  // a tool without its cursor picture keeps the standard pointer
    platform::Image& image = decoded.value().image;
    cursorImages_[tool.cursorId] = {tool.cursorId, image.width, image.height, std::move(image.pixels), cursor->hotSpot};
  }
}

void ToolManager::SetTool(const std::string& toolId) {
  AddRedrawFlags(redraw::kPanels);
  const std::optional<int32_t> tool = FindToolById(toolId);
  if (!tool) return;
  currentTool_ = *tool;
  // Only the three create tools, with flags 0x807, carry kClearsSelection; the listener is set to
  // Scene first so that Select:None reaches the scene.
  if (Tool(*tool).Has(tool_flags::kClearsSelection)) {
    g_pCommandRouter->SetListener("Scene");
    g_pCommandRouter->SendToListener("Select:None");
  }
}

// Unlike SetTool, this ignores an index outside 0..26 and never redraws or deselects.
void ToolManager::SetCurrentTool(int32_t tool) {
  if (IsToolIndex(tool)) currentTool_ = tool;
}

void ToolManager::SetFallbackTool(int32_t tool) {
  if (IsToolIndex(tool)) fallbackTool_ = tool;
}

ToolSelection ToolManager::Selection() const { return context_.Selection(); }

bool ToolManager::KeyHeld(unsigned virtualKey) const { return input_ && input_->KeyState(virtualKey); }

// The effective tool is found in this order: the pointer over a texture view, then a held button,
// then the selection, then the modifier keys, then the requirements. For example, Move with Ctrl
// gives Rotate and with Ctrl and Shift gives Scale; the middle button gives Pan, and Pan with Ctrl
// gives Orbit.
int32_t ToolManager::CurrentToolState() {
  namespace vk = platform::vk;
  using namespace tool_flags;
  const ToolSelection sel = Selection();

  int32_t t = currentTool_;
  // Without an input handler no hit test is made, so the tool is never swapped for the paint
  // brush.
  if (Tool(t).Has(kPaintOverMaps) && input_ && context_.CursorKindAt(input_->MousePosition()) == kTextureViewCursorKind)
    t = tools::kPaintBrush;

  int32_t r = KeyHeld(vk::kMiddleButton)  ? Tool(t).middleButtonTool
              : KeyHeld(vk::kRightButton) ? Tool(t).rightButtonTool
                                          : t;
  if (Tool(r).Has(kDetailsOnCurve) && sel.curve) r = tools::kDrawDetails;
  // Add Curve (0x909) needs an object; with none, the fallback tool (Create Lathe by default)
  // stands in before the modifiers apply.
  if (Tool(r).Has(kNeedsObject) && !sel.object) r = fallbackTool_;

  const bool ctrl = KeyHeld(vk::kControl);
  const bool shift = KeyHeld(vk::kShift);
  if (ctrl)
    r = shift ? Tool(r).ctrlShiftTool : Tool(r).ctrlTool;
  else if (shift)
    r = Tool(r).shiftTool;

  const ToolDef& tool = Tool(r);
  // A tool whose needs are still unmet after the modifiers falls back to Select: Move (0x8A0)
  // needs an object or a curve, so with nothing selected it gives Select.
  const bool unmet = (tool.Has(kNeedsObject) && !sel.object) || (tool.Has(kNeedsCurve) && !sel.curve) ||
                     (tool.Has(kNeedsCurveOrWidget) && !sel.curve && !sel.widget) ||
                     (tool.Has(kNeedsObjectOrCurve) && !sel.object && !sel.curve) ||
                     (tool.Has(kNeedsObjectStrict) && !sel.object);
  if (unmet) r = tools::kSelect;
  effectiveTool_ = r;
  return r;
}

const platform::CursorImage* ToolManager::CursorImageOf(int32_t cursorId) const {
  const auto found = cursorImages_.find(cursorId);
  return found == cursorImages_.end() ? nullptr : &found->second;
}

bool ToolManager::ShowCursorOf(int32_t tool) {
  const int32_t id = Tool(tool).cursorId;
  // The id is recorded and compared even when no cursor record exists for it.
  const bool changed = id != cursorId_;
  cursorId_ = id;
  platform::Host& host = g_pKelpaApp->Host();
  const std::optional<ToolCursor> cursor = FindToolCursor(id);
  if (!cursor) return changed;
  // A loaded picture is preferred, and the built-in shape is passed along with it; the shape is
  // shown alone when no picture was loaded.
  if (const auto image = cursorImages_.find(id); image != cursorImages_.end())
    host.SetCursorImage(image->second, cursor->shape);
  else
    host.SetCursor(cursor->shape);
  return changed;
}

void ToolManager::UpdateCursor() {
  // A panel redraw and a render are asked for only when the cursor id changed.
  if (!ShowCursorOf(CurrentToolState())) return;
  AddRedrawFlags(redraw::kPanels);
  g_pKelpaApp->RequestRender("SetCursor1");
}

void ToolManager::SetArrowCursor() { ShowCursorOf(tools::kSelect); }

// With no object selected the menu is always File; otherwise a painting tool chooses Paint before
// the curve selection is looked at.
MenuContext ToolManager::GetMenuContext() const {
  const ToolSelection sel = Selection();
  if (!sel.object) return MenuContext::File;
  if (Tool(currentTool_).group == ToolGroup::Painting) return MenuContext::Paint;
  return sel.curve ? MenuContext::Curve : MenuContext::Object;
}

std::string ToolManager::GetContextLabel(int context) const {
  switch (MenuContext(context)) {
    case MenuContext::File:
      return "File";
    case MenuContext::Object:
      return "Object";
    case MenuContext::Curve:
      return "Curve";
    case MenuContext::Paint:
      // The Paint label is the painting context's active map kind name, not a fixed word.
      return context_.Painting().ActiveMapKindName();
    default:
      return "Null";
  }
}
