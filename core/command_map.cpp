// The menu command map: every menu item and accelerator as data, with its action and update state.
#include "core/command_map.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string>

#include "core/activity.h"
#include "core/activity_options.h"
#include "core/app_commands.h"
#include "core/command_text.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "core/paint_controls.h"
#include "core/redraw.h"
#include "core/render_flags.h"
#include "core/texture_slots.h"
#include "core/view_types.h"
#include "platform/host/dialogs.h"
#include "platform/host/virtual_keys.h"

namespace {

namespace vk = platform::vk;
using State = platform::MenuItemState;
using enum MenuPlace;
using enum CommandKind;
using enum CommandCondition;

// The table passes letter keys as their uppercase character codes, as Ctrl('S') and
// Plain(kLetterK) do, so these constants are just those characters under readable names.
constexpr unsigned kLetterK = 'K';
constexpr unsigned kLetterH = 'H';
constexpr unsigned kLetterR = 'R';
constexpr unsigned kLetterU = 'U';
// Function key n, counted from vk::kF1 on the assumption that the function keys are numbered one
// after another. For example kF(7) is vk::kF1 + 6. An n below 1 wraps around as unsigned
// arithmetic.
constexpr unsigned kF(int n) { return vk::kF1 + static_cast<unsigned>(n - 1); }

// The braces fill CommandKey in the order key, control, shift, alt, which is the order
// BuildAccelerators reads back. At most one modifier is set by these helpers.
constexpr CommandKey Plain(unsigned key) { return {key, false, false, false}; }
constexpr CommandKey Ctrl(unsigned key) { return {key, true, false, false}; }
constexpr CommandKey Shift(unsigned key) { return {key, false, true, false}; }
constexpr CommandKey Alt(unsigned key) { return {key, false, false, true}; }

// The layout a script plays back in, so a recording always starts from four views whatever layout
// the user had.
constexpr int kPlaybackLayout = view_layout::kFour;
// A negative optionBit marks an ObjectOption item that is not a RenderFlag bit. TogglesRenderFlag
// only produces indices of zero or more, so the two cannot collide. This one reads and sends the
// selected object's hidden state instead of a flag bit.
constexpr int kHideOption = -1;
// An ObjectOption item that is never checked, and whose execution sends nothing, because
// SendObjectOption returns before building a line.
constexpr int kNoEffectOption = -2;

// Cancel leaves the document untouched: the scene is cleared only once a script is playing.
void PlayScript(Activity& activity) {
  // An empty answer means the user cancelled the chooser. The document stays as it is.
  std::optional<std::string> path = activity.Router().ChooseScriptToPlay();
  if (!path) return;
  // The layout change and the clearing come only after playback has started. A script that fails
  // to start therefore costs the user neither the scene nor the view arrangement.
  if (!activity.Router().StartPlayback(*path)) return;
  activity.SetViewLayout(kPlaybackLayout);
  activity.DeleteAllObjects();
}

void ToggleExpertGui(Activity& activity) {
  // After the toggle, the new value is read back through DrawOptionState rather than inverted
  // locally, so the scene's own state decides what follows.
  activity.ToggleDrawOption(drawing_option::kExpertGui);
  const bool expert = activity.DrawOptionState(drawing_option::kExpertGui, false).checked;
  // Expert panels show while the mouse is over them; the next mouse move decides.
  g_panelsShown = !expert;
  // Entering expert mode hides the view headers, so every part must redraw. Leaving it only brings
  // the panels back, so the panel mark is enough. Either way a render is requested.
  AddRedrawFlags(expert ? redraw::kAll : redraw::kPanels);
  RequestRender();
}

// Exit goes through the application's handler so that ConfirmExit's prompt runs before the host
// quits. It needs g_pKelpaApp to point at the live application.
void Exit(Activity&) { HandleAppCommand(*g_pKelpaApp, app_command::kExit); }

// Help goes through the application's handler, so a missing guide is reported with its path.
void HelpContents(Activity&) { HandleAppCommand(*g_pKelpaApp, app_command::kHelpContents); }

// The same About box HandleAppCommand shows, called directly because nothing else is needed.
void About(Activity&) { platform::GetDialogHost().ShowAbout(kProductName, kVersionText); }

void SaveView(Activity& activity) { activity.SaveScreenshot(); }

// Builds one table row: Entry(id, label, place) then what the command does, when, and its check.
class Entry {
 public:
  // A fluent builder: every setter returns *this, so a row reads as one chained expression. A
  // later setter of the same field overwrites an earlier one. For example, both ActsWhen and
  // EnabledWhen set the condition, and Calls after SendsLine would turn the row into an Operation.
  Entry(int id, std::string_view label, MenuPlace place) {
    entry_.id = id;
    entry_.label = label;
    entry_.place = place;
  }
  // Each row is copied into kEntries through this conversion, so the table holds plain
  // CommandMapEntry values and no builders.
  operator CommandMapEntry() const { return entry_; }

  // Marks a separator before the item. AppendEntry drops it when the item is the first in its
  // menu.
  Entry& Sep() {
    entry_.separatorBefore = true;
    return *this;
  }
  // The second key defaults to an empty CommandKey, whose virtual key 0 BuildAccelerators skips.
  // The text after the tab in a label is only displayed; only the keys given here become
  // accelerators.
  Entry& Keys(CommandKey first, CommandKey second = {}) {
    entry_.keys = {first, second};
    return *this;
  }
  Entry& Calls(CommandOperation operation) {
    entry_.kind = Operation;
    entry_.operation = operation;
    return *this;
  }
  // The line goes to the router when the item runs. For example "Delete" sends
  // "!Scene:Delete:Selected".
  Entry& SendsLine(std::string_view line) {
    entry_.kind = Line;
    entry_.line = line;
    return *this;
  }
  // A line that edits the selected object, so undo can take it back.
  Entry& EditsSelection(std::string_view line) {
    // ExecuteCommand sees savesSelection and first sends "!UndoManager:SaveSelection:" followed by
    // this same line, and only then the line itself.
    SendsLine(line);
    entry_.savesSelection = true;
    return *this;
  }
  // The item presses and releases the key through Activity::SimulateKey. Its check mark comes from
  // KeyItemChecked rather than from a state query.
  Entry& SimulatesKey(unsigned key) {
    entry_.kind = Key;
    entry_.simulatedKey = key;
    return *this;
  }
  Entry& RenderOption(int bit) {
    entry_.kind = ObjectOption;
    entry_.optionBit = bit;
    return *this;
  }
  // The item turns one RenderFlag of the selected object on or off.
  Entry& TogglesRenderFlag(uint32_t flag) { return RenderOption(std::countr_zero(flag)); }
  Entry& NoHandler() {
    // A Disabled row is always greyed, and ExecuteCommand refuses it, so the item shows but never
    // acts.
    entry_.kind = Disabled;
    return *this;
  }
  // Acts only when the condition holds; the item stays enabled.
  Entry& ActsWhen(CommandCondition condition) {
    // Only the condition changes and the enabling rule stays as it was. ExecuteCommand still tests
    // the condition and returns false when it fails, even though the menu item looks enabled.
    entry_.condition = condition;
    return *this;
  }
  // Acts, and is enabled, only when the condition holds.
  Entry& EnabledWhen(CommandCondition condition) {
    entry_.condition = condition;
    // With ByCondition, UpdateCommand takes the enabled state from ConditionHolds, so the item
    // greys out whenever the condition fails.
    entry_.enabling = Enabling::ByCondition;
    return *this;
  }
  Entry& Checks(CommandStateQuery state) {
    // The query is consulted only for Operation and Line rows. For Key and ObjectOption rows
    // UpdateCommand computes the check itself and ignores any query.
    entry_.state = state;
    return *this;
  }

 private:
  CommandMapEntry entry_;
};

// FindCommand takes the first row with an id, so ids must be unique. Within a place, items appear
// in table order, and a submenu appears where its first row stands. Rows placed in Context or None
// appear in no menu bar entry and are reached only by id or accelerator.
const CommandMapEntry kEntries[] = {
    // File
    Entry(32772, "&New", File).Calls([](Activity& a) { a.NewDocument(); }),
    Entry(32848, "&Open...", File).Calls([](Activity& a) { a.OpenDocument(true); }),
    Entry(32847, "&Save...\tCtrl S", File).Keys(Ctrl('S')).Calls([](Activity& a) { a.SaveDocument(); }),
    Entry(32961, "&Play Script...", File).Sep().Calls(PlayScript),
    Entry(32841, "&Merge...", File).Sep().Calls([](Activity& a) { a.OpenDocument(false); }),
    Entry(33000, "Export...", File).Calls([](Activity& a) { a.Export(); }),
    Entry(32973, "Import OBJ...", File).Calls([](Activity& a) { a.ImportObj(); }),
    Entry(57665, "E&xit", File).Sep().Calls(Exit),
    // Edit
    Entry(57643, "&Undo\tCtrl+Z", Edit).Keys(Alt(vk::kBack)).Calls([](Activity& a) { a.Undo(); }),
    Entry(57635, "Cu&t\tCtrl+X", Edit).Sep().Keys(Ctrl('X'), Shift(vk::kDelete)).Calls([](Activity& a) { a.Cut(); }),
    Entry(57634, "&Copy\tCtrl+C", Edit).Keys(Ctrl('C'), Ctrl(vk::kInsert)).Calls([](Activity& a) { a.Copy(); }),
    Entry(57637, "&Paste\tCtrl+V", Edit).Keys(Ctrl('V'), Shift(vk::kInsert)).Calls([](Activity& a) { a.Paste(); }),
    Entry(32889, "Paste Mirror C&lone\tCtrl+L", Edit).Keys(Ctrl('L')).Calls([](Activity& a) { a.MirrorPaste(); }),
    Entry(32818, "Deselect\tSPACE", Edit).Sep().Keys(Plain(vk::kSpace)).SendsLine("!Scene:Close:Object"),
    Entry(32819, "Delete\tDelete", Edit).SendsLine("!Scene:Delete:Selected"),
    // Panels: each item stands for the key that toggles its panel.
    Entry(32918, "Tools", Panels).SimulatesKey(kF(1)),
    Entry(32919, "Object Properties", Panels).SimulatesKey(kF(2)),
    Entry(32920, "Material", Panels).SimulatesKey(kF(3)),
    Entry(32921, "Colour", Panels).SimulatesKey(kF(4)),
    Entry(32924, "Tool Controls", Panels).SimulatesKey(kF(5)),
    Entry(32922, "Layers", Panels).SimulatesKey(kF(6)),
    Entry(32923, "Groups", Panels).SimulatesKey(kF(7)),
    Entry(32997, "Toggle Layers/Groups Panels\tF7", Panels).Sep().Keys(Plain(kF(7))).SimulatesKey(kF(9)),
    Entry(32925, "Quick Hide Panels\tTAB", Panels).SimulatesKey(vk::kTab),
    // View: drawing options
    Entry(32990, "Hide Backfaces", View)
        .Calls([](Activity& a) { a.ToggleDrawOption(drawing_option::kHideBackfaces); })
        .Checks([](Activity& a) { return a.DrawOptionState(drawing_option::kHideBackfaces, false); }),
    Entry(32991, "Hide Interior\tF2", View)
        .Keys(Plain(kF(2)))
        .Calls([](Activity& a) { a.ToggleDrawOption(drawing_option::kHideInterior); })
        .Checks([](Activity& a) { return a.DrawOptionState(drawing_option::kHideInterior, false); }),
    // Points and normals exclude each other.
    Entry(32986, "Points\tF3", View)
        .Keys(Plain(kF(3)))
        .Calls([](Activity& a) {
          // Normals are forced off after points are toggled. Turning points off therefore also
          // leaves normals off, and the two can never both be shown.
          a.ToggleDrawOption(drawing_option::kPoints);
          a.SetDrawOption(drawing_option::kNormals, false);
        })
        .Checks([](Activity& a) { return a.DrawOptionState(drawing_option::kPoints, false); }),
    Entry(32987, "Normals\tF4", View)
        .Keys(Plain(kF(4)))
        .Calls([](Activity& a) {
          a.ToggleDrawOption(drawing_option::kNormals);
          a.SetDrawOption(drawing_option::kPoints, false);
        })
        .Checks([](Activity& a) { return a.DrawOptionState(drawing_option::kNormals, false); }),
    Entry(32988, "Edge Midpoints", View)
        .Calls([](Activity& a) { a.ToggleDrawOption(drawing_option::kEdgeMidpoints); })
        .Checks([](Activity& a) { return a.DrawOptionState(drawing_option::kEdgeMidpoints, false); }),
    Entry(32989, "Edges\tF5", View)
        .Keys(Plain(kF(5)))
        .Calls([](Activity& a) { a.ToggleDrawOption(drawing_option::kEdges); })
        .Checks([](Activity& a) { return a.DrawOptionState(drawing_option::kEdges, false); }),
    Entry(32886, "Fast Edit\tF8", View)
        .Sep()
        .Keys(Plain(kF(8)))
        .Calls([](Activity& a) { a.ToggleDrawOption(drawing_option::kFastEdit); })
        .Checks([](Activity& a) { return a.DrawOptionState(drawing_option::kFastEdit, false); }),
    Entry(32808, "&Overlay Backdrop\tF9", View)
        .Keys(Plain(kF(9)))
        .Calls([](Activity& a) { a.ToggleOverlayBackdrop(); })
        .Checks([](Activity& a) { return a.OverlayBackdropState(); }),
    Entry(32916, "Show Edit Curves\tF10", View)
        .Keys(Plain(kF(10)))
        .Calls([](Activity& a) { a.ToggleDrawOption(drawing_option::kShowEditCurves); })
        .Checks([](Activity& a) { return a.DrawOptionState(drawing_option::kShowEditCurves, false); }),
    Entry(32917, "Expert GUI\tF11", View).Keys(Plain(kF(11))).Calls(ToggleExpertGui).Checks([](Activity& a) {
      return a.DrawOptionState(drawing_option::kExpertGui, false);
    }),
    Entry(32969, "Save View", View).Sep().Calls(SaveView),
    // View: render modes
    Entry(32851, "Best Rendering", ViewRenderMode)
        .Sep()
        .Calls([](Activity& a) { a.SetRenderMode(RenderMode::Best); })
        .Checks([](Activity& a) { return a.RenderModeState(RenderMode::Best); }),
    Entry(32963, "Disable Detail and Bump Maps", ViewRenderMode)
        .Calls([](Activity& a) { a.SetRenderMode(RenderMode::NoDetailOrBumpMaps); })
        .Checks([](Activity& a) { return a.RenderModeState(RenderMode::NoDetailOrBumpMaps); }),
    Entry(32899, "Software Lightmaps + Textures", ViewRenderMode)
        .Calls([](Activity& a) { a.SetRenderMode(RenderMode::SoftwareLightmapsWithTextures); })
        .Checks([](Activity& a) { return a.RenderModeState(RenderMode::SoftwareLightmapsWithTextures); }),
    Entry(32890, "Software Lightmaps", ViewRenderMode)
        .Calls([](Activity& a) { a.SetRenderMode(RenderMode::SoftwareLightmaps); })
        .Checks([](Activity& a) { return a.RenderModeState(RenderMode::SoftwareLightmaps); }),
    Entry(32849, "Disable Lightmaps", ViewRenderMode)
        .Calls([](Activity& a) { a.SetRenderMode(RenderMode::NoLightmaps); })
        .Checks([](Activity& a) { return a.RenderModeState(RenderMode::NoLightmaps); }),
    Entry(32850, "Disable Lightmaps and Textures", ViewRenderMode)
        .Calls([](Activity& a) { a.SetRenderMode(RenderMode::NoLightmapsOrTextures); })
        .Checks([](Activity& a) { return a.RenderModeState(RenderMode::NoLightmapsOrTextures); }),
    Entry(32929, "Reset All Views", View).Sep().SendsLine("!GUIManager:Reset:AllViews"),
    // Object
    Entry(32928, "Paste &Object Properties\tCtrl+D", Object)
        .Keys(Ctrl('D'))
        .EditsSelection("!?SelectedObject:Paste:Properties")
        .EnabledWhen(Selection),
    Entry(32824, "Paste Mate&rial\tCtrl+F", Object)
        .Keys(Ctrl('F'))
        .EditsSelection("!?SelectedObject:Paste:Material")
        .EnabledWhen(Selection),
    Entry(32935, "&Add", ObjectApplyToParent).SendsLine("!PaintBox:ApplyToParent:Add").EnabledWhen(Selection),
    Entry(32936, "&Subtract", ObjectApplyToParent).SendsLine("!PaintBox:ApplyToParent:Sub").EnabledWhen(Selection),
    Entry(32976, "Convert to &Mesh\tK", Object)
        .Sep()
        .Keys(Plain(kLetterK))
        .SendsLine("!Scene:Mesh:Convert")
        .ActsWhen(Selection),
    Entry(32957, "Fog", Object).Sep().TogglesRenderFlag(RenderFlag::Fog).EnabledWhen(SelectedSurface),
    Entry(32956, "Glow", Object).TogglesRenderFlag(RenderFlag::Glow).EnabledWhen(SelectedSurface),
    Entry(32958, "Double Sided", Object).TogglesRenderFlag(RenderFlag::DoubleSided).EnabledWhen(SelectedSurface),
    Entry(32911, "Hide\tH", Object).Keys(Plain(kLetterH)).RenderOption(kHideOption).EnabledWhen(Selection),
    // Curve
    Entry(32783, "&Smooth\tS", Curve).EditsSelection("!?SelectedObject:Smooth:Curve").EnabledWhen(OwnerCurve),
    Entry(32938, "&Clone", Curve).EditsSelection("!?SelectedObject:Clone:Curve").EnabledWhen(OwnerCurve),
    Entry(32939, "&Mirror Clone", Curve).EditsSelection("!?SelectedObject:Clone:MirrorCurve").EnabledWhen(OwnerCurve),
    Entry(32940, "Straight-Line", Curve)
        .Sep()
        .EditsSelection("!?SelectedObject:Beautify:Straight Line")
        .EnabledWhen(OwnerCurve),
    Entry(32941, "Semi-Circle", Curve).EditsSelection("!?SelectedObject:Beautify:Semi-Circle").EnabledWhen(OwnerCurve),
    Entry(32942, "Semi-Ellipse", Curve)
        .EditsSelection("!?SelectedObject:Beautify:Semi-Ellipse")
        .EnabledWhen(OwnerCurve),
    Entry(32943, "Circle-Arc", Curve).EditsSelection("!?SelectedObject:Beautify:Circle-Arc").EnabledWhen(OwnerCurve),
    Entry(32944, "Ellipse-Arc", Curve).EditsSelection("!?SelectedObject:Beautify:Ellipse-Arc").EnabledWhen(OwnerCurve),
    Entry(32945, "Bezier-Curve", Curve)
        .EditsSelection("!?SelectedObject:Beautify:Bezier-Curve")
        .EnabledWhen(OwnerCurve),
    Entry(32812, "Draw Sm&ooth Lines", Curve)
        .Sep()
        .Calls([](Activity& a) { a.SetDrawOption(drawing_option::kSmoothLines, true); })
        .Checks([](Activity& a) { return a.DrawOptionState(drawing_option::kSmoothLines, false); }),
    Entry(32836, "Draw P&recise Lines", Curve)
        .Calls([](Activity& a) { a.SetDrawOption(drawing_option::kSmoothLines, false); })
        .Checks([](Activity& a) { return a.DrawOptionState(drawing_option::kSmoothLines, true); }),
    // Image
    Entry(32950, "&Open...", Image).SendsLine("!PaintBox:File:Load").EnabledWhen(Selection),
    Entry(32949, "&Save...", Image).SendsLine("!PaintBox:File:Save").EnabledWhen(Selection),
    Entry(32960, "Reload Maps\tR", Image).NoHandler(),
    Entry(32947, "&Flood Fill", Image).Sep().SendsLine("!PaintBox:Fill:Paint").EnabledWhen(Selection),
    Entry(32954, "Add", ImageApplyChildren).SendsLine("!PaintBox:Children:Add").EnabledWhen(Selection),
    Entry(32955, "Subtract", ImageApplyChildren).SendsLine("!PaintBox:Children:Sub").EnabledWhen(Selection),
    // Help
    Entry(33004, "&Help Contents\tF1", Help).Keys(Plain(kF(1))).Calls(HelpContents),
    Entry(57664, "&About Kelpa...", Help).Sep().Calls(About),
    // Context menus
    Entry(32823, "&Reload Maps\tX", Context).Keys(Plain(kLetterR)).Calls([](Activity& a) { a.ReloadMaps(); }),
    Entry(32878, "&Paste Material\tR", Context).Calls([](Activity& a) { a.PasteMaterial(); }),
    Entry(32876, "Make Sy&mmetrical\tM", Context)
        .Calls([](Activity& a) { a.ToggleMakeSymmetrical(); })
        .Checks([](Activity& a) { return a.MakeSymmetricalState(); }),
    Entry(32877, "Show Mirror C&lone\tL", Context)
        .Calls([](Activity& a) { a.ToggleShowMirrorClone(); })
        .Checks([](Activity& a) { return a.ShowMirrorCloneState(); }),
    Entry(32842, "S&ketch on Image Map", Context).Calls([](Activity& a) { a.SketchOnMap(MapKind::BaseColour); }),
    Entry(32893, "Sketch on Kel&pa Map", Context).Calls([](Activity& a) { a.SketchOnMap(MapKind::KelpaMap); }),
    Entry(32894, "Sketch on &Bump Map", Context).Calls([](Activity& a) { a.SketchOnMap(MapKind::BumpMap); }),
    Entry(32802, "&Properties...", Context).Calls([](Activity& a) { a.Properties(); }),
    Entry(32799, "&Colour...", Context).Calls([](Activity& a) { a.PickColour(PaintControls::kObjectColour0); }),
    Entry(32800, "&Highlight Colour...", Context).Calls([](Activity& a) {
      a.PickColour(PaintControls::kObjectColour1);
    }),
    Entry(32797, "Load &Texture...", Context).Calls([](Activity& a) { a.LoadMap(MapKind::Detail); }),
    Entry(32796, "Load &Light...", Context).Calls([](Activity& a) { a.LoadMap(MapKind::BaseLight); }),
    Entry(32801, "Load Hi&ghlight...", Context).Calls([](Activity& a) { a.LoadMap(MapKind::Highlight); }),
    Entry(32803, "Load &Image Map...", Context).Calls([](Activity& a) { a.LoadMap(MapKind::BaseColour); }),
    Entry(32804, "Load K&elpa Map...", Context).Calls([](Activity& a) { a.LoadMap(MapKind::KelpaMap); }),
    Entry(32810, "L&ine Create", Context)
        .Calls([](Activity& a) { a.SetCreateMode(create_mode::kLine); })
        .Checks([](Activity& a) { return a.CreateModeState(create_mode::kLine); }),
    Entry(32809, "L&athe Create", Context)
        .Calls([](Activity& a) { a.SetCreateMode(create_mode::kLathe); })
        .Checks([](Activity& a) { return a.CreateModeState(create_mode::kLathe); }),
    Entry(32811, "L&oft Create", Context)
        .Calls([](Activity& a) { a.SetCreateMode(create_mode::kLoft); })
        .Checks([](Activity& a) { return a.CreateModeState(create_mode::kLoft); }),
    Entry(32892, "&Material Editor", Context).Calls([](Activity& a) { a.MaterialEditor(); }).Checks([](Activity& a) {
      return a.MaterialEditorState(layout_mode::kMaterialEditor);
    }),
    Entry(32839, "Full Screen View", Context).Calls([](Activity& a) { a.FullWindowLayout(); }),
    Entry(32798, "Show 4 Views", Context).Calls([](Activity& a) { a.FourViewLayout(); }).Checks([](Activity& a) {
      return a.FourViewLayoutState();
    }),
    Entry(32909, "&Perspective", Context).Calls([](Activity& a) { a.SetView(view_type::kPerspective); }),
    Entry(32903, "&Front", Context).Calls([](Activity& a) { a.SetView(view_type::kFront); }),
    Entry(32904, "&Back", Context).Calls([](Activity& a) { a.SetView(view_type::kBack); }),
    Entry(32905, "&Left", Context).Calls([](Activity& a) { a.SetView(view_type::kLeft); }),
    Entry(32906, "&Right", Context).Calls([](Activity& a) { a.SetView(view_type::kRight); }),
    Entry(32907, "&Top", Context).Calls([](Activity& a) { a.SetView(view_type::kTop); }),
    Entry(32908, "B&ottom", Context).Calls([](Activity& a) { a.SetView(view_type::kBottom); }),
    Entry(32820, "Load &Backdrop", Context).Calls([](Activity& a) { a.LoadBackdrop(); }),
    Entry(32840, "Reset View", Context).Calls([](Activity& a) { a.ResetView(); }),
    Entry(32879, "Edit Curve Details", Context).Calls([](Activity& a) { a.EditCurveDetails(); }),
    Entry(32884, "Smooth Curve", Context).Calls([](Activity& a) { a.SmoothCurve(); }),
    Entry(32829, "S&traight Line", Context).Calls([](Activity& a) { a.SetCurveShape(BeautifyKind::Line); }),
    Entry(32827, "Semi-&Circle", Context).Calls([](Activity& a) { a.SetCurveShape(BeautifyKind::SemiCircle); }),
    Entry(32831, "Semi-&Ellipse", Context).Calls([](Activity& a) { a.SetCurveShape(BeautifyKind::SemiEllipse); }),
    Entry(32832, "Circle &Arc", Context).Calls([](Activity& a) { a.SetCurveShape(BeautifyKind::CircleArc); }),
    Entry(32833, "Ellipse A&rc", Context).Calls([](Activity& a) { a.SetCurveShape(BeautifyKind::EllipseArc); }),
    Entry(32828, "&Bezier Curve", Context).Calls([](Activity& a) { a.SetCurveShape(BeautifyKind::BezierCurve); }),
    Entry(32896, "Cancel Painting - Delete Changes\tESCAPE", Context).Keys(Plain(vk::kEscape)).Calls([](Activity& a) {
      a.CancelPainting();
    }),
    Entry(32843, "Set Colour...", Context).Calls([](Activity& a) { a.SetPaintColour(); }),
    Entry(32846, "Set Radius...", Context).Calls([](Activity& a) { a.SetRadius(); }),
    Entry(32845, "Save Painted Image...", Context).Calls([](Activity& a) { a.SavePaintedImage(); }),
    Entry(32912, "Apply Children to Map", Context).Calls([](Activity& a) { a.ApplyChildrenToMap(); }),
    // In no menu: mesh commands by accelerator.
    Entry(32974, "", None).SendsLine("!?SelectedObject:Mesh:Extrude").ActsWhen(QuadMesh),
    Entry(32975, "", None).SendsLine("!?SelectedObject:Mesh:Subdivide").ActsWhen(QuadMesh),
    Entry(32977, "", None).SendsLine("!?SelectedObject:Mesh:AttachChildren").ActsWhen(QuadMesh),
    Entry(32979, "", None).Keys(Plain(vk::kAdd)).SendsLine("!?SelectedObject:Mesh:ExpandSelection").ActsWhen(QuadMesh),
    Entry(32992, "", None).Keys(Shift(vk::kAdd)).SendsLine("!?SelectedObject:Mesh:FullExpand").ActsWhen(QuadMesh),
    Entry(32980, "", None)
        .Keys(Plain(vk::kMultiply))
        .SendsLine("!?SelectedObject:Mesh:ConvertSelection")
        .ActsWhen(QuadMesh),
    Entry(32981, "", None)
        .Keys(Plain(vk::kSubtract))
        .SendsLine("!?SelectedObject:Mesh:InvertSelection")
        .ActsWhen(QuadMesh),
    Entry(32982, "", None)
        .Keys(Ctrl(vk::kDivide))
        .SendsLine("!?SelectedObject:Mesh:SelectAlongEdges")
        .ActsWhen(QuadMesh),
    Entry(32993, "", None)
        .Keys(Plain(vk::kDivide))
        .SendsLine("!?SelectedObject:Mesh:SelectEdgeLoop")
        .ActsWhen(QuadMesh),
    Entry(32983, "", None).Keys(Plain(vk::kReturn)).SendsLine("!?SelectedObject:Mesh:JumpToSurface").ActsWhen(QuadMesh),
    Entry(32984, "", None).SendsLine("!?SelectedObject:Mesh:CloneEdges").ActsWhen(QuadMesh),
    Entry(32994, "", None).Keys(Plain(kLetterU)).SendsLine("!?SelectedObject:Mesh:ExtrudeEdges").ActsWhen(QuadMesh),
    Entry(33001, "", None).SendsLine("!?SelectedObject:Mesh:Illuminate").ActsWhen(QuadMesh),
    Entry(33003, "", None).SendsLine("!?SelectedObject:Mesh:MetaMergeChildren").ActsWhen(QuadMesh),
    // In no menu: paint box and scene commands.
    Entry(32967, "", None).SendsLine("!PaintBox:Fill:Normals").EnabledWhen(Selection),
    Entry(32968, "", None).SendsLine("!PaintBox:Fill:Curvature").EnabledWhen(Selection),
    Entry(32971, "", None).SendsLine("!PaintBox:Children:Shadow"),
    Entry(33002, "", None).SendsLine("!PaintBox:Raytrace:Default"),
    Entry(32964, "", None).RenderOption(kNoEffectOption).EnabledWhen(SelectedSurface),
    Entry(32887, "", None)
        .Calls([](Activity& a) { a.SetDrawOption(drawing_option::kFastEdit, false); })
        .Checks([](Activity& a) { return a.DrawOptionState(drawing_option::kFastEdit, true); }),
    Entry(32883, "", None).Calls([](Activity& a) { a.ChooseBackgroundColour(); }),
    Entry(32900, "", None).Calls([](Activity& a) { a.NewGroup(false); }),
    Entry(32901, "", None).Calls([](Activity& a) { a.NewGroup(true); }),
    Entry(32834, "", None).Calls([](Activity& a) { a.SetCurveShape(BeautifyKind::LoopCircle); }),
    Entry(32835, "", None).Calls([](Activity& a) { a.SetCurveShape(BeautifyKind::LoopEllipse); }),
    Entry(32830, "", None).Calls([](Activity& a) { a.SetCurveShape(BeautifyKind::Loop); }),
    // In no menu: toggles with their states.
    Entry(32891, "", None).Calls([](Activity& a) { a.ToggleFlagA(); }).Checks([](Activity& a) {
      return a.FlagAState();
    }),
    Entry(32771, "", None).Calls([](Activity& a) { a.ToggleGeneralFlag(); }).Checks([](Activity& a) {
      return a.GeneralFlagState();
    }),
    Entry(32793, "", None).Calls([](Activity& a) { a.ToggleDrawEditCurves(); }).Checks([](Activity& a) {
      return a.DrawEditCurvesState();
    }),
    Entry(32794, "", None).Calls([](Activity& a) { a.ToggleSecondCurveFlag(); }).Checks([](Activity& a) {
      return a.SecondCurveFlagState();
    }),
    Entry(32773, "", None).Calls([](Activity& a) { a.Command32773(); }).Checks([](Activity& a) {
      return a.Command32773State();
    }),
    Entry(32779, "", None).Calls([](Activity& a) { a.ToggleFlagB(); }).Checks([](Activity& a) {
      return a.FlagBState();
    }),
    Entry(32780, "", None).Calls([](Activity& a) { a.Command32780(); }).Checks([](Activity& a) {
      return a.Command32780State();
    }),
    // In no menu: plain operations.
    Entry(32774, "", None).Calls([](Activity& a) { a.Command32774(); }),
    Entry(32775, "", None).Calls([](Activity& a) { a.Command32775(); }),
    Entry(32776, "", None).Calls([](Activity& a) { a.Command32776(); }),
    Entry(32777, "", None).Calls([](Activity& a) { a.OpenOlderFormat(true); }),
    Entry(32778, "", None).Calls([](Activity& a) { a.SaveOlderFormat(); }),
    Entry(32781, "", None).Calls([](Activity& a) { a.Command32781(); }),
    Entry(32782, "", None).Calls([](Activity& a) { a.Command32782(); }),
    Entry(32786, "", None).Calls([](Activity& a) { a.Command32786(); }),
    Entry(32787, "", None).Calls([](Activity& a) { a.Command32787(); }),
    Entry(32789, "", None).Calls([](Activity& a) { a.Command32789(); }),
    Entry(32788, "", None).Calls([](Activity& a) { a.Command32788(); }),
    Entry(32790, "", None).Calls([](Activity& a) { a.Command32790(); }),
    Entry(32791, "", None).Calls([](Activity& a) { a.Command32791(); }),
    Entry(32792, "", None).Calls([](Activity& a) { a.Command32792(); }),
    Entry(32822, "", None).Calls([](Activity& a) { a.FlipCurrentView(); }),
    Entry(32838, "", None).Calls([](Activity& a) { a.Command32838(); }),
};

// A menu heading for one place. The parent names the menu that holds it as a submenu. The "Render
// Mode" heading, for example, sits under View.
struct MenuHeading {
  MenuPlace place;
  std::string_view label;
  MenuPlace parent;  // None for a menu of the bar
};

// The order of parentless headings here is the order of the menu bar. Places without a heading,
// Context and None, never get a menu. A heading whose parent is not None only appears inside its
// parent's menu.
const MenuHeading kHeadings[] = {
    {File, "&File", None},
    {Edit, "&Edit", None},
    {Panels, "&Panels", None},
    {View, "&View", None},
    {ViewRenderMode, "&Render Mode", View},
    {Object, "&Object", None},
    {ObjectApplyToParent, "&Apply to Parent", Object},
    {Curve, "&Curve", None},
    {Image, "&Image", None},
    {ImageApplyChildren, "Apply &Children", Image},
    {Help, "&Help", None},
};

const MenuHeading* HeadingOf(MenuPlace place) {
  // A linear search by place. It gives nullptr for Context, None and any place without a heading.
  auto found = std::ranges::find(kHeadings, place, &MenuHeading::place);
  return found == std::end(kHeadings) ? nullptr : &*found;
}

// Every condition other than Always requires a selection first. OwnerCurve and QuadMesh then ask
// about the selected object.
bool ConditionHolds(Activity& activity, CommandCondition condition) {
  switch (condition) {
    case Always:
      return true;
    case Selection:
      return activity.HasSelection();
    case OwnerCurve:
      return activity.HasSelection() && activity.SelectedHasOwner();
    case QuadMesh:
      return activity.HasSelection() && activity.SelectedIsQuadMesh();
    case SelectedSurface: {
      // Both the selection test and the object's answer must hold, and the object must report a
      // surface. An empty SelectedOptions, meaning no selection, gives false.
      std::optional<SelectedObjectOptions> options = activity.SelectedOptions();
      return activity.HasSelection() && options && options->hasSurface;
    }
  }
  // Reached only by a value outside the listed conditions; such a value never holds.
  return false;
}

bool OptionChecked(const CommandMapEntry& entry, const std::optional<SelectedObjectOptions>& options) {
  // Without a selection nothing is checked. The no-effect option is never checked.
  if (!options || entry.optionBit == kNoEffectOption) return false;
  if (entry.optionBit == kHideOption) return options->hidden;
  // For example, renderFlags 0b0110 with optionBit 2 shifts to 0b01, and the low bit is 1, so the
  // item shows checked.
  return ((options->renderFlags >> entry.optionBit) & 1u) != 0;
}

// The line inverts what the menu shows as checked.
void SendObjectOption(Activity& activity, const CommandMapEntry& entry) {
  // The no-effect option sends nothing, although ExecuteCommand still returns true for it.
  if (entry.optionBit == kNoEffectOption) return;
  // The line carries the opposite of the current check. For example, a checked Glow sends its bit
  // with BoolToString(false), so a repeated press toggles back and forth.
  const std::string inverse = BoolToString(!OptionChecked(entry, activity.SelectedOptions()));
  if (entry.optionBit == kHideOption)
    activity.Router().SendCommand("!?SelectedObject:SetHide:" + inverse);
  else
    activity.Router().SendCommand("!?SelectedObject:SetTMF:" + IntToString(entry.optionBit) + "," + inverse);
}

void AppendItems(platform::MenuTable& items, MenuPlace place);

void AppendEntry(platform::MenuTable& items, bool separatorBefore, platform::MenuEntry entry) {
  // A separator is skipped when the list is still empty, so no menu starts with one. "Best
  // Rendering" asks for one, but it is the first item of the Render Mode submenu, so none appears
  // there.
  if (separatorBefore && !items.empty()) items.push_back(platform::MenuEntry::Separator());
  items.push_back(std::move(entry));
}

// A submenu appears where its first item stands in the table.
void AppendItems(platform::MenuTable& items, MenuPlace place) {
  // The submenu places already built under this place. It keeps a submenu from being added once
  // for each of its rows.
  std::vector<MenuPlace> submenusDone;
  for (const CommandMapEntry& entry : kEntries) {
    if (entry.place == place) {
      AppendEntry(items, entry.separatorBefore, platform::MenuEntry::Item(std::string(entry.label), entry.id));
      continue;
    }
    // A row of some other place counts only if its heading is a direct child of this place. Rows
    // of unrelated places, and of Context or None, are skipped here.
    const MenuHeading* heading = HeadingOf(entry.place);
    if (!heading || heading->parent != place || std::ranges::find(submenusDone, entry.place) != submenusDone.end())
      continue;
    // The submenu is built recursively at the position of its first row and takes that row's
    // separator. For example, "&Add" of ObjectApplyToParent puts "Apply to Parent" between Paste
    // Material and Convert to Mesh in the Object menu, preceded by no separator.
    submenusDone.push_back(entry.place);
    platform::MenuTable children;
    AppendItems(children, entry.place);
    AppendEntry(items, entry.separatorBefore, platform::MenuEntry::Submenu(std::string(heading->label), children));
  }
}

}  // namespace

// The whole table in order, for callers that walk every command.
std::span<const CommandMapEntry> CommandMap() { return kEntries; }

const CommandMapEntry* FindCommand(int id) {
  // The first row with the id, or nullptr for an id the table does not hold. UpdateCommand and
  // ExecuteCommand both treat nullptr as a disabled, unhandled command.
  auto found = std::ranges::find(kEntries, id, &CommandMapEntry::id);
  return found == std::end(kEntries) ? nullptr : &*found;
}

platform::MenuItemState UpdateCommand(Activity& activity, int id) {
  const CommandMapEntry* entry = FindCommand(id);
  // Unknown and Disabled ids are reported greyed and unchecked before any activity query runs.
  if (!entry || entry->kind == Disabled) return {.enabled = false, .checked = false};
  State state;
  // Only ByCondition rows tie the enabled state to their condition. Other rows keep
  // MenuItemState's default, so an ActsWhen row stays as enabled as that default whatever the
  // selection.
  if (entry->enabling == Enabling::ByCondition) state.enabled = ConditionHolds(activity, entry->condition);
  switch (entry->kind) {
    case Key:
      state.checked = activity.KeyItemChecked(entry->simulatedKey);
      break;
    case ObjectOption:
      state.checked = OptionChecked(*entry, activity.SelectedOptions());
      break;
    case Operation:
    case Line:
      if (entry->state) {
        // A row's own query can only narrow the enabled state, because the results are ANDed. The
        // check comes from the query alone.
        const State answered = entry->state(activity);
        state.checked = answered.checked;
        state.enabled = state.enabled && answered.enabled;
      }
      break;
    case Disabled:
      break;
  }
  return state;
}

bool ExecuteCommand(Activity& activity, int id) {
  const CommandMapEntry* entry = FindCommand(id);
  // Both the displayed enabled state and the condition must hold. An ActsWhen row such as "Convert
  // to Mesh" with nothing selected looks enabled but returns false here without sending its line.
  if (!entry || !UpdateCommand(activity, id).enabled || !ConditionHolds(activity, entry->condition)) return false;
  switch (entry->kind) {
    case Operation:
      entry->operation(activity);
      return true;
    case Key:
      activity.SimulateKey(entry->simulatedKey);
      return true;
    case Line:
      // Saving the selection goes first, so the undo manager records the object before the edit
      // line changes it.
      if (entry->savesSelection)
        activity.Router().SendCommand("!UndoManager:SaveSelection:" + std::string(entry->line));
      activity.Router().SendCommand(std::string(entry->line));
      return true;
    case ObjectOption:
      SendObjectOption(activity, *entry);
      return true;
    case Disabled:
      break;
  }
  return false;
}

// One submenu for each parentless heading, in kHeadings order. A heading without rows would still
// appear, as an empty submenu. Context and None rows never reach the bar.
platform::MenuTable BuildMenuBar() {
  platform::MenuTable bar;
  for (const MenuHeading& heading : kHeadings) {
    if (heading.parent != None) continue;
    platform::MenuTable items;
    AppendItems(items, heading.place);
    bar.push_back(platform::MenuEntry::Submenu(std::string(heading.label), std::move(items)));
  }
  return bar;
}

std::vector<platform::Accelerator> BuildAccelerators() {
  std::vector<platform::Accelerator> accelerators;
  for (const CommandMapEntry& entry : kEntries) {
    // Each row yields one accelerator for each key whose virtual key is not zero. Cut, with Ctrl+X
    // and Shift+Delete, yields two, both carrying Cut's id. Rows without keys yield none.
    for (const CommandKey& key : entry.keys) {
      if (key.virtualKey == 0) continue;
      accelerators.push_back(
          {.virtualKey = key.virtualKey, .control = key.control, .shift = key.shift, .alt = key.alt, .id = entry.id});
    }
  }
  return accelerators;
}
