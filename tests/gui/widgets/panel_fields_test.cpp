// The panel title buttons and the simple fields: what a click sends and when it sends nothing.
#include "gui/widgets/panel_fields.h"

#include <gtest/gtest.h>

#include "gui/panels/gui_panel.h"
#include "gui/widgets/panel_buttons.h"
#include "tests/gui/widget_fixture.h"

namespace {

using platform::Point;

// Finds the hide, pin and drag buttons among panel 3's children by type, keeping the last of each;
// SetUp fails the test if any is absent.
class PanelFieldTest : public test_support::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    panel = gui.GetPanel(3);
    for (const auto& child : panel->Children()) {
      if (auto* b = dynamic_cast<HidePanelButton*>(child.get())) hide = b;
      if (auto* b = dynamic_cast<PinPanelButton*>(child.get())) pin = b;
      if (auto* b = dynamic_cast<DragPanelButton*>(child.get())) drag = b;
    }
    ASSERT_TRUE(hide && pin && drag);
  }
  static Point Middle(const GUIElement& element) {
    const platform::Rect r = element.GetRect();
    // Integer centre of the element's rectangle, so a click lands inside it.
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  GUIPanel* panel = nullptr;
  HidePanelButton* hide = nullptr;
  PinPanelButton* pin = nullptr;
  DragPanelButton* drag = nullptr;
};

TEST_F(PanelFieldTest, TitleButtonsSitInTheTitleRow) {
  const platform::Rect r = panel->GetRect();
  // The title row is 16 pixels tall: drag and pin take the two leftmost 16-pixel squares and hide
  // takes the rightmost.
  EXPECT_EQ(drag->GetRect(), (platform::Rect{r.left, r.top, r.left + 16, r.top + 16}));
  EXPECT_EQ(pin->GetRect(), (platform::Rect{r.left + 16, r.top, r.left + 32, r.top + 16}));
  EXPECT_EQ(hide->GetRect(), (platform::Rect{r.right - 16, r.top, r.right, r.top + 16}));
  EXPECT_EQ(drag->Name(), "Drag");
  EXPECT_EQ(hide->GetTypeName(), "Hide panel");
}

TEST_F(PanelFieldTest, HideAndPinSpeakToTheirPanel) {
  Click(*pin, Middle(*pin));
  EXPECT_TRUE(panel->IsPinned());
  // While pinned, a HidePanels request leaves the panel shown; unpinning with that request still
  // in force hides it at once.
  router.SendCommand("!GUIManager:HidePanels:1");
  EXPECT_FALSE(panel->IsHidden()) << "a pinned panel stays";
  Click(*pin, Middle(*pin));
  EXPECT_FALSE(panel->IsPinned());
  EXPECT_TRUE(panel->IsHidden());
  // The request is withdrawn first, so the hide button alone is what hides the panel next.
  router.SendCommand("!GUIManager:HidePanels:0");
  Click(*hide, Middle(*hide));
  EXPECT_TRUE(panel->IsHidden());
}

TEST_F(PanelFieldTest, DraggingThePanelRecordsOnePlacementAndTheMoves) {
  const std::filesystem::path script = MakeTestFolder() / "record.txt";
  router.StartRecording(script.string());
  const Point grab = Middle(*drag);
  Click(*drag, grab, {{grab.x - 100, grab.y + 10}, {grab.x - 300, grab.y + 30}});
  router.StopRecording();
  // One SetPos block gives the panel's place at the press, the grab point less 6 on each axis.
  // Each Move line is the step from the previous point, so the second move, 300 left in all,
  // records -200,20.
  const std::string expected = "SetListener:ColourPanel\nSTART:SetPos\n" + std::to_string(grab.x - 6) + "," +
                               std::to_string(grab.y - 6) + "\nEND:SetPos\nSTART:Move\n-100,10\n-200,20\nEND:Move\n";
  EXPECT_EQ(ReadWholeFile(script), expected);
  EXPECT_FALSE(panel->IsDocked()) << "moved into the client area, it floats";
  // The final left edge is the SetPos x less the 300 pixels moved.
  EXPECT_EQ(panel->LocalRect().left, grab.x - 6 - 300);
}

TEST_F(PanelFieldTest, ObjectNameAsksForANameOnlyWithAnObject) {
  ObjectNameField name(context, nullptr, {6, 18, 134, 34});
  // Answers are used in order: Vase for the first question, then a cancel.
  dialogs.textAnswers = {"Vase", std::nullopt};
  Click(name, {10, 20});
  // With no object selected, the click asks nothing.
  EXPECT_TRUE(dialogs.textQuestions.empty());
  SelectNewGroup()->SetName("Old");
  Click(name, {10, 20});
  Click(name, {10, 20});
  // Each question offers the current name, Old. Only the answered one sends SetName, and the
  // cancelled one sends nothing.
  EXPECT_EQ(dialogs.textQuestions, (std::vector<std::string>{"Old", "Old"}));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"?SelectedObject:SetName:Vase"}));
}

TEST_F(PanelFieldTest, ColourWellSendsTheChosenColourOpaque) {
  struct Case {
    uint32_t dialogValue;
    std::optional<uint32_t> active;
    uint32_t sent;
  };
  // With no active colour or a different one, the dialog value has its low and high bytes swapped
  // and alpha forced to FF: 0x00332211 becomes 0xFF112233, which is 4279312947. When the active
  // colour equals the dialog value, only alpha is forced.
  const Case cases[] = {
      {0x00332211, std::nullopt, 4279312947u},
      {0x00332211, 0x80FFFFFF, 0xFF112233},
      {0x00332211, 0x00332211, 0xFF332211},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourWell::ChosenColour(c.dialogValue, c.active), c.sent);

  ColourWell well(context, nullptr, {4, 20, 52, 68});
  EXPECT_EQ(well.GetTypeName(), "Paint");
  dialogs.colourAnswers = {platform::RgbColour{0x11, 0x22, 0x33}, std::nullopt};
  Click(well, {20, 40});
  Click(well, {20, 40});
  ASSERT_EQ(dialogs.colourQuestions.size(), 2u);
  // The first question offers white.
  EXPECT_EQ(dialogs.colourQuestions[0], (platform::RgbColour{255, 255, 255}));
  // Of the two clicks, only the first, answered with 11,22,33, sends a colour; the cancelled
  // second sends nothing.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"PaintBox:SetActiveColour:4279312947"}));
}

TEST_F(PanelFieldTest, SwatchChoosesItsColourTypeAndCaptionNamesItself) {
  ColourTypeSwatch swatch(context, nullptr, {38, 22, 52, 36}, 1, "Highlight Colour");
  Click(swatch, {40, 25});
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"PaintBox:SetActiveColourType:1"}));
  EXPECT_EQ(swatch.GetTypeName(), "Highlight Colour");
  GUILabel label(nullptr, {37, 1, 60, 8}, "Layers");
  // The rectangle is built from left, top, width and height: 37 + 60 = 97 and 1 + 8 = 9.
  EXPECT_EQ(label.GetRect(), (platform::Rect{37, 1, 97, 9})) << "x, y, width, height";
  EXPECT_EQ(label.GetTypeName(), "Layers");
  EXPECT_EQ(label.Name(), "");
}

}  // namespace
