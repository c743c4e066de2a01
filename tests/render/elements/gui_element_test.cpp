// Element trees: rectangles, hit edges, hidden subtrees, tool tips, dispatch order and docked redraws.
#include "render/elements/gui_element.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/null/recording_device.h"
#include "render/elements/gui_frame.h"

namespace {

// A plain element; its type name carries its own name so tool tips show which element answered.
class Box : public GUIElement {
 public:
  Box(std::string name, GUIElement* parent, platform::Rect rect) : GUIElement(std::move(name), parent, rect) {}
  std::string GetTypeName() const override { return "Box " + Name(); }
};

// A widget, which dispatch can hand back as the input listener; plain elements cannot be.
class Button : public GUIWidget {
 public:
  Button(std::string name, GUIElement* parent, platform::Rect rect) : GUIWidget(std::move(name), parent, rect) {}
  std::string GetTypeName() const override { return "Button " + Name(); }
};

template <typename T>
T* Add(GUIElement& parent, const char* name, platform::Rect rect) {
  // The parent takes ownership through AddChild; the returned pointer is cast to the type that was
  // made.
  return static_cast<T*>(parent.AddChild(std::make_unique<T>(name, &parent, rect)));
}

class GuiElementTest : public ::testing::Test {
 protected:
  // g_guiFrame is global, so each test starts from a cleared value.
  void SetUp() override { g_guiFrame = {}; }
  Box root{"root", nullptr, {100, 50, 300, 250}};
};

TEST_F(GuiElementTest, ChildRectangleMovesByTheParentsCornerOnly) {
  Box* child = Add<Box>(root, "child", {10, 20, 400, 30});
  Box* grandchild = Add<Box>(*child, "grand", {1, 2, 3, 4});
  // Offset by the root's corner (100, 50) only: 10 + 100 = 110, 20 + 50 = 70, 400 + 100 = 500, 30
  // + 50 = 80, reaching past the root's right edge at 300.
  EXPECT_EQ(child->GetRect(), (platform::Rect{110, 70, 500, 80})) << "not clipped to the parent";
  EXPECT_EQ(grandchild->GetRect(), (platform::Rect{111, 72, 113, 74}));
}

TEST_F(GuiElementTest, LeftAndTopEdgesAreInsideRightAndBottomOutside) {
  struct Case {
    platform::Point p;
    bool inside;
  };
  // The root covers x from 100 up to but not including 300 and y from 50 up to but not including
  // 250.
  for (Case c : {Case{{100, 50}, true}, Case{{299, 249}, true}, Case{{300, 100}, false}, Case{{150, 250}, false},
                 Case{{99, 100}, false}, Case{{150, 49}, false}}) {
    EXPECT_EQ(root.HitTest(c.p), c.inside) << c.p.x << "," << c.p.y;
  }
}

TEST_F(GuiElementTest, HiddenElementHidesItsWholeSubtree) {
  Box* panel = Add<Box>(root, "panel", {0, 0, 100, 100});
  Add<Button>(*panel, "ok", {10, 10, 30, 30});
  panel->SetHidden(true);
  // Over the ok button: root corner 100 + 10 = 110 up to 130 in x, 60 up to 80 in y.
  const platform::Point over{115, 65};
  std::string tip;
  InputListener* listener = nullptr;
  EXPECT_FALSE(panel->HitTest(over));
  EXPECT_FALSE(panel->GetToolTip(over, tip));
  EXPECT_FALSE(panel->IsPointerOver(over));
  EXPECT_FALSE(panel->DispatchMouse(over, listener));
  EXPECT_EQ(listener, nullptr);

  auto device = platform::CreateRecordingDevice({400, 300});
  g_redraw.frame = redraw::kAll;
  root.Render(*device);
  // Nine draws make one element's frame here, so the hidden panel and its button add none.
  EXPECT_EQ(device->Draws().size(), 9u) << "only the root's own frame";
}

TEST_F(GuiElementTest, ToolTipComesFromTheFirstChildThatAnswers) {
  Add<Box>(root, "a", {0, 0, 50, 50});
  Add<Box>(root, "b", {0, 0, 100, 100});
  std::string tip;
  // Both children cover (120, 70); a, added first, answers.
  ASSERT_TRUE(root.GetToolTip({120, 70}, tip));
  EXPECT_EQ(tip, "Box a");
  // Outside a (which ends at 150) but inside b.
  ASSERT_TRUE(root.GetToolTip({180, 120}, tip));
  EXPECT_EQ(tip, "Box b");
  ASSERT_TRUE(root.GetToolTip({280, 240}, tip));
  EXPECT_EQ(tip, "Box root");
  // Outside the root, so nothing answers.
  EXPECT_FALSE(root.GetToolTip({10, 10}, tip));
}

TEST_F(GuiElementTest, DispatchFindsTheDeepestFirstWidgetAndSkipsPlainElements) {
  Box* panel = Add<Box>(root, "panel", {0, 0, 100, 100});
  Button* first = Add<Button>(*panel, "first", {0, 0, 40, 40});
  Add<Button>(*panel, "second", {0, 0, 40, 40});
  InputListener* listener = nullptr;
  // Both buttons cover (105, 55); dispatch passes through the plain panel to its children and
  // takes the first added.
  ASSERT_TRUE(root.DispatchMouse({105, 55}, listener));
  EXPECT_EQ(listener, static_cast<InputListener*>(first));
  listener = nullptr;
  // Inside the panel (100 to 200) but outside both buttons (100 to 140).
  EXPECT_FALSE(root.DispatchMouse({190, 140}, listener)) << "a plain element has no listener";
  EXPECT_EQ(listener, nullptr);
}

TEST_F(GuiElementTest, DockedElementsRedrawOnlyWithThePanelBit) {
  struct Case {
    uint32_t edges;
    uint32_t redraw;
    bool drawn;
  };
  // Without open edges any redraw value, even 0, draws; with them only the panels bit does, not
  // the views bit.
  for (Case c : {Case{0, 0, true}, Case{0, redraw::kViews, true}, Case{GUIElement::kOpenEdges, redraw::kViews, false},
                 Case{GUIElement::kOpenEdges, redraw::kPanels, true}}) {
    auto device = platform::CreateRecordingDevice({400, 300});
    root.SetFlags(c.edges);
    g_redraw.frame = c.redraw;
    root.Render(*device);
    EXPECT_EQ(!device->Draws().empty(), c.drawn) << c.edges << " " << c.redraw;
  }
}

TEST_F(GuiElementTest, ChildrenDrawInOrderAfterTheirParent) {
  Add<Box>(root, "a", {0, 0, 10, 10});
  Add<Box>(root, "b", {20, 0, 30, 10});
  auto device = platform::CreateRecordingDevice({400, 300});
  root.Render(*device);
  // Three elements of nine draws each: the root's, then a's, then b's.
  ASSERT_EQ(device->Draws().size(), 27u);
  auto firstX = [&](size_t draw) {
    float x;
    // The first float of a draw's first vertex is its left x.
    std::memcpy(&x, device->Draws()[draw].vertices.data(), sizeof x);
    return x;
  };
  // Each element's left edge less half a pixel: 100 for the root and a, 100 + 20 = 120 for b.
  EXPECT_FLOAT_EQ(firstX(0), 99.5f);
  EXPECT_FLOAT_EQ(firstX(9), 99.5f);
  EXPECT_FLOAT_EQ(firstX(18), 119.5f);
}

}  // namespace
