// The six menu tables of the view headers and the groups panel.
#include "gui/widgets/menu_tables.h"

#include <array>

namespace {

using namespace menu_flags;
// Starts with '-', so MenuEntry::IsSeparator treats it as a bar; the single "-" in kView is a
// separator too.
constexpr std::string_view kBar = "------";

// A table of one entry, addressed with "!" and needing no flags.
constexpr std::array kCreateGroup = {MenuEntry{0, "Create Group", "!Scene:Create:Group"}};

// The two background entries carry kOnly3D, so they are disabled in texture-map views. Like "Reset
// View", they carry kViewListener and their commands lack "!", so they reach the menu's view,
// which becomes the listener just before.
constexpr std::array kView = {
    MenuEntry{kOnly3D | kViewListener, "Load Background", "Background:Load"},
    MenuEntry{kOnly3D | kViewListener, "Clear Background", "Background:Clear"},
    MenuEntry{0, "Overlay Background", "!Scene:Background:Overlay"},
    MenuEntry{0, "-", ""},
    MenuEntry{kViewListener, "Reset View", "Reset:View"},
    MenuEntry{0, "Reset All Views", "!GUIManager:Reset:AllViews"},
};

// No entry carries flags; every command is addressed with "!", so none depends on a listener or a
// selection.
constexpr std::array kFile = {
    MenuEntry{0, "New", "!Scene:File:Clear"},
    MenuEntry{0, kBar, ""},
    MenuEntry{0, "Open...", "!Scene:File:Open"},
    MenuEntry{0, "Merge...", "!Scene:File:Merge"},
    MenuEntry{0, kBar, ""},
    MenuEntry{0, "Save...", "!Scene:File:Save"},
    MenuEntry{0, "Export...", "!Scene:File:Export"},
    MenuEntry{0, kBar, ""},
    MenuEntry{0, "Run Script...", "!Scene:Script:Playback"},
    MenuEntry{0, "Record Script...", "!Scene:Script:Record"},
    MenuEntry{0, "Stop Recording...", "!Scene:Script:Stop"},
};

// Delete and Deselect work through the scene. The paste entries use "!?SelectedObject" with
// kNeedsObject, so they do nothing without a selected object and take an undo snapshot before
// running.
constexpr std::array kObject = {
    MenuEntry{0, "Delete", "!Scene:Delete:Selected"},
    MenuEntry{0, kBar, ""},
    MenuEntry{kNeedsObject, "Paste Material", "!?SelectedObject:Paste:Material"},
    MenuEntry{kNeedsObject, "Paste Properties", "!?SelectedObject:Paste:Properties"},
    MenuEntry{0, "Deselect", "!Scene:Close:Object"},
};

// Each Beautify command ends with the target shape's name after the last colon, spaces and hyphens
// included. Every command that acts on the curve itself carries kNeedsObject.
constexpr std::array kCurve = {
    MenuEntry{0, "Delete", "!Scene:Delete:Selected"},
    MenuEntry{0, kBar, ""},
    MenuEntry{kNeedsObject, "Smooth", "!?SelectedObject:Smooth:Curve"},
    MenuEntry{0, kBar, ""},
    MenuEntry{kNeedsObject, "Straight Line", "!?SelectedObject:Beautify:Straight Line"},
    MenuEntry{kNeedsObject, "Semi-Circle", "!?SelectedObject:Beautify:Semi-Circle"},
    MenuEntry{kNeedsObject, "Semi-Ellipse", "!?SelectedObject:Beautify:Semi-Ellipse"},
    MenuEntry{kNeedsObject, "Circle-Arc", "!?SelectedObject:Beautify:Circle-Arc"},
    MenuEntry{kNeedsObject, "Ellipse-Arc", "!?SelectedObject:Beautify:Ellipse-Arc"},
    MenuEntry{kNeedsObject, "Bezier-Curve", "!?SelectedObject:Beautify:Bezier-Curve"},
    MenuEntry{0, kBar, ""},
    MenuEntry{kNeedsObject, "Clone", "!?SelectedObject:Clone:Curve"},
    MenuEntry{kNeedsObject, "Mirror Clone", "!?SelectedObject:Clone:MirrorCurve"},
    MenuEntry{0, kBar, ""},
    MenuEntry{0, "Deselect", "!Scene:Close:Object"},
};

// Every entry that is not a separator carries kPaintListener, so the paint box becomes the
// router's listener before any "!PaintBox" command runs.
constexpr std::array kPaint = {
    MenuEntry{kPaintListener, "Delete", "!PaintBox:Delete:Map"},
    MenuEntry{kPaintListener, "Flood Fill", "!PaintBox:Fill:Paint"},
    MenuEntry{kPaintListener, "Add Children", "!PaintBox:Children:Add"},
    MenuEntry{kPaintListener, "Subtract Children", "!PaintBox:Children:Sub"},
    MenuEntry{0, kBar, ""},
    MenuEntry{kPaintListener, "Save Image", "!PaintBox:File:Save"},
    MenuEntry{0, kBar, ""},
    MenuEntry{kPaintListener, "Load Image", "!PaintBox:File:Load"},
};

}  // namespace

// The spans view the namespace-scope constexpr arrays, which live for the whole program, so
// callers may keep them.
std::span<const MenuEntry> CreateGroupMenuTable() { return kCreateGroup; }
std::span<const MenuEntry> ViewMenuTable() { return kView; }

// Picks the table for each of the four menu contexts.
std::span<const MenuEntry> ContextMenuTable(MenuContext context) {
  switch (context) {
    case MenuContext::File:
      return kFile;
    case MenuContext::Object:
      return kObject;
    case MenuContext::Curve:
      return kCurve;
    case MenuContext::Paint:
      return kPaint;
  }
  // A value outside the four cases falls out of the switch and gets an empty span, a menu with no
  // entries.
  return {};
}
