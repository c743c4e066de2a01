// The seven panels: their names, slots, starting docks and the widgets each one carries.
#include "gui/panels/panel_kinds.h"

#include <gtest/gtest.h>

#include "draw/text_painter.h"
#include "gui/widgets/activity_menu.h"
#include "gui/widgets/panel_fields.h"
#include "gui/widgets/tool_buttons.h"
#include "gui/widgets/value_slider.h"
#include "modelling/surface_items/surface_items.h"
#include "platform/gfx/null/recording_device.h"
#include "tests/gui/widget_fixture.h"

namespace {

using PanelKindsTest = test_support::WidgetTest;

// Only direct children are searched, not their children, and the matches keep the panel's child
// order.
template <class Widget>
std::vector<Widget*> WidgetsOf(const GUIElement& panel) {
  std::vector<Widget*> found;
  for (const auto& child : panel.Children())
    if (auto* widget = dynamic_cast<Widget*>(child.get())) found.push_back(widget);
  return found;
}

// Label captions in child order, with empty captions kept, so the position of each caption can be
// checked as well.
std::vector<std::string> Captions(const GUIElement& panel) {
  std::vector<std::string> captions;
  for (GUILabel* label : WidgetsOf<GUILabel>(panel)) captions.push_back(label->Caption());
  return captions;
}

// Slots 0 to 6 hold the panels in the order listed. Every panel is 158 wide; the first five start
// shown and docked right, and the last two start hidden and docked left.
TEST_F(PanelKindsTest, SevenPanelsInTheirSlotsRegisteredByName) {
  struct Case {
    const char* name;
    int height;
    bool shown;
  };
  const Case cases[] = {{"Tools", 49, true},        {"ObjectPanel", 234, true}, {"MaterialPanel", 152, true},
                        {"ColourPanel", 120, true}, {"BrushPanel", 100, true},  {"LayersPanel", 100, false},
                        {"GroupsPanel", 504, false}};
  ASSERT_EQ(gui.PanelCount(), 7);
  for (int n = 0; n < 7; ++n) {
    const Case& c = cases[n];
    GUIPanel& panel = *gui.GetPanel(n);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(panel.Name(), c.name);
    EXPECT_EQ(panel.LocalRect().right - panel.LocalRect().left, 158);
    EXPECT_EQ(panel.LocalRect().bottom - panel.LocalRect().top, c.height);
    EXPECT_EQ(panel.IsHidden(), !c.shown);
    EXPECT_EQ(panel.Flags() & GUIElement::kOpenEdges, c.shown ? GUIPanel::kDockRight : GUIPanel::kDockLeft);
    EXPECT_FALSE(panel.IsPinned());
    // The Hide argument is the opposite of the panel's current state, so the flip proves the
    // router found the panel by its name.
    router.SendCommand(std::string("!") + c.name + ":Hide:" + (c.shown ? "1" : "0"));
    EXPECT_EQ(panel.IsHidden(), c.shown) << "reached by its name";
  }
}

// Six controls: one plain ToolButton and five multi-buttons.
TEST_F(PanelKindsTest, ToolsPanelHasSixControlsWithStraightenBeforeTrim) {
  const GUIPanel& tools = *gui.GetPanel(0);
  EXPECT_EQ(WidgetsOf<ToolButton>(tools).size() + WidgetsOf<ToolMultiButton>(tools).size(), 6u);
  const std::vector<ToolMultiButton*> columns = WidgetsOf<ToolMultiButton>(tools);
  ASSERT_EQ(columns.size(), 5u);
  using namespace tools;
  // The third column lists straighten just before trim.
  EXPECT_EQ(columns[2]->Tools(),
            (std::vector<int32_t>{kAddCurve, kRedrawCurve, kDrawDetails, kStraightenCurve, kTrimCurve}));
  EXPECT_EQ(columns[3]->Tools(), (std::vector<int32_t>{kPaintBrush, kSmoothBrush, kPickColour, kWarpAdd, kWarpSub,
                                                       kWarpFlatten, kWarpPinch, kWarpSize}));
  // Column i starts with kFirstTools[i + 1], one slot on from the plain button. The columns sit 25
  // pixels apart, so the first multi-button is at panel left + 4 + 25 = 29.
  for (size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(columns[i]->Tools().front(), ToolsPanel::kFirstTools[i + 1]);
    EXPECT_EQ(columns[i]->GetRect().left, tools.GetRect().left + 4 + 25 * int(i + 1));
  }
}

TEST_F(PanelKindsTest, ObjectPanelOffersThirtyTwoLayersAndItsMaps) {
  const GUIPanel& object = *gui.GetPanel(1);
  EXPECT_EQ(Captions(object), (std::vector<std::string>{"Object Properties", "Base Colour", "Highlight Colour",
                                                        "Kelpa Map", "Bump Map", "Resolution"}));
  // The first menu is the layer menu, with 32 entries whose labels start at "1".
  const std::vector<ActivityMenu*> menus = WidgetsOf<ActivityMenu>(object);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0]->GetTypeName(), "Layer");
  EXPECT_EQ(menus[0]->GetCount(), 32);
  EXPECT_EQ(menus[0]->GetEntryLabel(0), "1");
  EXPECT_EQ(menus[1]->GetTypeName(), "Object Render Options");
}

TEST_F(PanelKindsTest, CaptionsFollowTheBrushAndTheMaterialTitle) {
  GUIPanel& brush = *gui.GetPanel(4);
  struct Case {
    BrushFamily family;
    std::vector<std::string> captions;
  };
  using enum BrushFamily;
  const Case cases[] = {
      {Paint, {"Paint Brush", "Shape", "Size", "Opacity"}}, {Smooth, {"Smooth Tool", "Shape", "Size", "Opacity"}},
      {WidgitMove, {"Widgit Move", "Shape", "Scale", ""}},  {WidgitRotate, {"Widgit Rotate", "Shape", "Scale", ""}},
      {Warp, {"Widgit Warp", "Shape", "Intensity", ""}},
  };
  // With the frame marked kAll, each Render rebuilds the captions from painting.mode, so the
  // captions are read again after every render. The widgit and warp families leave the fourth
  // caption empty.
  auto device = platform::CreateRecordingDevice({kClientWidth, kClientHeight});
  g_redraw.frame = redraw::kAll;
  for (const Case& c : cases) {
    painting.mode = c.family;
    brush.Render(*device);
    EXPECT_EQ(Captions(brush), c.captions) << int(c.family);
  }
  // The material panel's title is "Materials" until its first render, which changes it to "Current
  // Material".
  GUIPanel& material = *gui.GetPanel(2);
  EXPECT_EQ(Captions(material).front(), "Materials");
  material.Render(*device);
  EXPECT_EQ(Captions(material).front(), "Current Material");
}

// A text a panel draws: where, and whose it is.
struct DrawnText {
  // The element the text belongs to, so overlap checks can skip a text's own widget.
  const GUIElement* owner;
  std::string text;
  platform::Rect box;  // absolute
};

// The captions' and the menus' header texts as the font sets them: they start a caption indent right of
// their element and a pixel above it.
std::vector<DrawnText> TextsOf(const GUIElement& panel) {
  std::vector<DrawnText> texts;
  for (const auto& child : panel.Children()) {
    // Hidden children and empty texts are skipped, since nothing is drawn for them.
    if (child->IsHidden()) continue;
    std::string text;
    if (const auto* label = dynamic_cast<const GUILabel*>(child.get()))
      text = label->Caption();
    else if (const auto* menu = dynamic_cast<const ActivityMenu*>(child.get()))
      text = menu->GetLabel();
    if (text.empty()) continue;
    const platform::Rect r = child->GetRect();
    // The box width and height come from g_textPainter, the same measures the font uses when it
    // draws.
    const int left = r.left + GUISkin::kCaptionIndent, top = r.top - 1;
    texts.push_back(
        {child.get(), text, {left, top, left + g_textPainter.TextWidth(text), top + g_textPainter.LineHeight()}});
  }
  return texts;
}

// Strict comparisons, so rectangles that only share an edge do not count: {0,0,10,10} and
// {10,0,20,10} give 10 < 10, which is false.
bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(PanelKindsTest, EveryTextEndsBeforeWhatFollowsIt) {
  // The longest texts: every brush family and colour type, the brush at its largest, and a lathe of the
  // highest resolution, whose face count has six digits.
  EditItem* lathe = SelectNewItem(std::make_unique<LatheItem>(), {LatheProfile()});
  // The resolution slider is set to 1, the highest resolution, whose face count shows six digits.
  lathe->SetResolutionSlider(1);
  painting.record = {1, 32, 0.5f};
  auto device = platform::CreateRecordingDevice({kClientWidth, kClientHeight});
  g_redraw.frame = redraw::kAll;
  using enum BrushFamily;
  // Every brush family is paired with every colour type up to kPaintColour, because the captions
  // and menus change with both.
  for (const BrushFamily family : {Paint, Smooth, WidgitMove, WidgitRotate, Warp}) {
    for (int colourType = 0; colourType <= PaintControls::kPaintColour; ++colourType) {
      painting.mode = family;
      painting.colourType = colourType;
      for (int n = 0; n < gui.PanelCount(); ++n) {
        GUIPanel& panel = *gui.GetPanel(n);
        // Each panel is shown and laid out before it is rendered, so the two panels that start
        // hidden get a real rectangle too.
        panel.SetHidden(false);
        gui.LayoutPanels(nullptr);
        panel.Render(*device);
        SCOPED_TRACE(panel.Name() + ", brush family " + std::to_string(int(family)) + ", colour type " +
                     std::to_string(colourType));
        const platform::Rect p = panel.GetRect();
        // Texts stay clear of each other, of the panel's edge and of every widget that is not a text.
        const std::vector<DrawnText> texts = TextsOf(panel);
        for (const DrawnText& text : texts) {
          // Texts must end at least 2 pixels inside the panel's right edge.
          EXPECT_LE(text.box.right, p.right - 2) << text.text << " reaches the panel's edge";
          for (const DrawnText& other : texts) {
            if (&other != &text) {
              EXPECT_FALSE(Overlap(text.box, other.box)) << text.text << " runs into " << other.text;
            }
          }
          // Labels and menus are covered by the text-to-text check above; here a text is checked
          // against every other visible widget.
          for (const auto& child : panel.Children()) {
            if (!child->IsHidden() && !dynamic_cast<const GUILabel*>(child.get()) &&
                !dynamic_cast<const ActivityMenu*>(child.get())) {
              EXPECT_FALSE(Overlap(text.box, child->GetRect())) << text.text << " runs into " << child->GetTypeName();
            }
          }
        }
        // Only sliders that draw a number box are checked.
        for (const auto& child : panel.Children()) {
          const auto* slider = dynamic_cast<const ValueSlider*>(child.get());
          if (!slider || slider->NumberBoxWidth() == 0) continue;
          SCOPED_TRACE(slider->GetTypeName());
          // The box starts 4 pixels in from the slider's right edge, less its width; the number
          // plus 4 pixels of padding must fit inside it.
          const int box = slider->GetRect().right - 4 - slider->NumberBoxWidth();
          EXPECT_LE(g_textPainter.TextWidth(slider->NumberText()) + 4, slider->NumberBoxWidth())
              << slider->NumberText();
          // The handle is drawn 4 pixels either side of its place, which is at most 4 short of the track's end.
          EXPECT_LE(slider->Track().right, box) << "the handle at the maximum stops short of the box";
        }
      }
    }
  }
  // The first ResolutionSlider on the object panel is checked once all the loops have run with the
  // six-digit lathe still selected.
  const auto* resolution = WidgetsOf<ResolutionSlider>(*gui.GetPanel(1)).front();
  EXPECT_EQ(resolution->NumberText().size(), 6u) << "six digits shown";
}

TEST_F(PanelKindsTest, LayersAndGroupsPanelsCarryTheirLists) {
  const GUIPanel& layers = *gui.GetPanel(5);
  const std::vector<ActivityMenu*> menus = WidgetsOf<ActivityMenu>(layers);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0]->GetLabel(), "Show");
  // The Show and Hide menus sit 10 and 104 pixels in from the layers panel's left edge.
  EXPECT_EQ(menus[0]->GetRect().left - layers.GetRect().left, 10);
  EXPECT_EQ(menus[1]->GetLabel(), "Hide");
  EXPECT_EQ(menus[1]->GetRect().left - layers.GetRect().left, 104);
  const GUIPanel& groups = *gui.GetPanel(6);
  const std::vector<ActivityMenu*> create = WidgetsOf<ActivityMenu>(groups);
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(create[0]->GetLabel(), "Groups");
  // The groups panel carries one menu, whose first entry is "Create Group".
  EXPECT_EQ(create[0]->GetEntryLabel(0), "Create Group");
}

}  // namespace
