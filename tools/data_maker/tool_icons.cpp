// Tool and camera-control pictograms: light strokes on a dark rounded face, orange for what the tool adds.
#include "tools/data_maker/tool_icons.h"

#include <cmath>
#include <numbers>

namespace data_maker {
namespace {

constexpr int kCell = 24;
constexpr uint32_t kDark = 0xFF101418;
constexpr uint32_t kIcon = 0xFFE8ECF0;
constexpr uint32_t kAccent = 0xFFFFB030;
constexpr uint32_t kFaceHole = 0xFF404856;
constexpr float kPi = std::numbers::pi_v<float>;

// Draws in the coordinates of one 24-texel cell.
class Pen {
 public:
  Pen(Canvas& canvas, int column, int row) : c_(canvas), x_(float(column * kCell)), y_(float(row * kCell)) {
    c_.Gradient(int(x_) + 1, int(y_) + 1, kCell - 2, kCell - 2, 0xFF5C6878, 0xFF343C48);
    c_.Outline(int(x_) + 1, int(y_) + 1, kCell - 2, kCell - 2, 1, kDark);
  }
  void Line(float x0, float y0, float x1, float y1, float width = 1.5f, uint32_t colour = kIcon) {
    c_.Line(x_ + x0, y_ + y0, x_ + x1, y_ + y1, width, colour);
  }
  void Dot(float x, float y, float radius, uint32_t colour = kIcon) { c_.Disc(x_ + x, y_ + y, radius, colour); }
  // An arc of an ellipse from angle a0 to a1 (radians, y down).
  void Arc(float cx, float cy, float rx, float ry, float a0, float a1, float width = 1.5f, uint32_t colour = kIcon) {
    constexpr int kSteps = 16;
    for (int k = 0; k < kSteps; ++k) {
      const float s = a0 + (a1 - a0) * float(k) / kSteps, t = a0 + (a1 - a0) * float(k + 1) / kSteps;
      Line(cx + rx * std::cos(s), cy + ry * std::sin(s), cx + rx * std::cos(t), cy + ry * std::sin(t), width, colour);
    }
  }
  // A line with a head at its end.
  void Arrow(float x0, float y0, float x1, float y1, uint32_t colour = kIcon) {
    Line(x0, y0, x1, y1, 1.5f, colour);
    const float a = std::atan2(y1 - y0, x1 - x0);
    for (float side : {-0.6f, 0.6f})
      Line(x1, y1, x1 - 4 * std::cos(a + side), y1 - 4 * std::sin(a + side), 1.5f, colour);
  }
  void Plus(float x, float y, uint32_t colour = kAccent) {
    Line(x - 3, y, x + 3, y, 1.5f, colour);
    Line(x, y - 3, x, y + 3, 1.5f, colour);
  }
  void Minus(float x, float y, uint32_t colour = kAccent) { Line(x - 3, y, x + 3, y, 1.5f, colour); }
  // A wavy stroke across the cell at height y.
  void Wave(float y, float amplitude, uint32_t colour = kIcon) {
    for (int k = 0; k < 12; ++k) {
      const float s = 4 + 16 * float(k) / 12, t = 4 + 16 * float(k + 1) / 12;
      Line(s, y + amplitude * std::sin(s * 0.5f), t, y + amplitude * std::sin(t * 0.5f), 1.5f, colour);
    }
  }
  void Dropper(uint32_t tip = kIcon) {
    Line(7, 17, 15, 9, 2.5f);
    Dot(16.5f, 7.5f, 2.5f);
    Dot(5.5f, 18.5f, 1.5f, tip);
  }

 private:
  Canvas& c_;
  float x_, y_;
};

}  // namespace

void DrawToolIcons(Canvas& c) {
  {  // Select: a pointer.
    Pen p(c, 3, 0);
    p.Line(7, 4, 7, 18, 2);
    p.Line(7, 4, 17, 14, 2);
    p.Line(7, 18, 11, 14, 2);
    p.Line(11, 14, 17, 14, 2);
    p.Line(11, 14, 15, 20, 2);
  }
  {  // Create Lathe: a profile turned round its axis.
    Pen p(c, 4, 0);
    p.Line(12, 3, 12, 21, 1, kAccent);
    p.Arc(12, 12, 7, 8, -kPi / 2, kPi / 2);
    p.Arc(12, 18, 7, 2, 0, kPi);
  }
  {  // Create Line: a stroke with its ends.
    Pen p(c, 5, 0);
    p.Wave(12, 4);
    p.Dot(4, 12, 2, kAccent);
    p.Dot(20, 12 + 4 * std::sin(10.0f), 2, kAccent);
  }
  {  // Create Loft: two strokes joined across.
    Pen p(c, 6, 0);
    p.Wave(7, 2);
    p.Wave(17, 2);
    for (float x : {6.0f, 12.0f, 18.0f})
      p.Line(x, 7 + 2 * std::sin(x * 0.5f), x, 17 + 2 * std::sin(x * 0.5f), 1, kAccent);
  }
  {  // Add Curve: a curve and a plus.
    Pen p(c, 3, 1);
    p.Arc(10, 16, 7, 8, -kPi, -kPi / 8);
    p.Plus(18, 17);
  }
  {  // Move: four ways.
    Pen p(c, 4, 1);
    p.Arrow(12, 12, 12, 4);
    p.Arrow(12, 12, 12, 20);
    p.Arrow(12, 12, 4, 12);
    p.Arrow(12, 12, 20, 12);
  }
  {  // Draw Details: a curve with a small zigzag on it.
    Pen p(c, 5, 1);
    p.Arc(12, 18, 9, 9, -kPi, 0);
    p.Line(9, 10, 11, 7, 1.5f, kAccent);
    p.Line(11, 7, 13, 10, 1.5f, kAccent);
    p.Line(13, 10, 15, 7, 1.5f, kAccent);
  }
  {  // Redraw Curve: a curve and a pencil.
    Pen p(c, 6, 1);
    p.Arc(10, 18, 7, 9, -kPi, -kPi / 4);
    p.Line(13, 16, 20, 9, 2.5f, kAccent);
    p.Dot(12, 17, 1.2f);
  }
  {  // Rotate: a turning arrow.
    Pen p(c, 3, 2);
    p.Arc(12, 12, 7, 7, -kPi * 0.9f, kPi * 0.6f);
    p.Arrow(12 + 7 * std::cos(kPi * 0.5f), 12 + 7 * std::sin(kPi * 0.5f), 12 + 7 * std::cos(kPi * 0.6f) - 1,
            12 + 7 * std::sin(kPi * 0.6f));
  }
  {  // Scale: a small and a large corner.
    Pen p(c, 4, 2);
    c.Outline(4 * kCell + 4, 2 * kCell + 10, 10, 10, 1, kIcon);
    c.Outline(4 * kCell + 4, 2 * kCell + 4, 16, 16, 1, 0xFF9AA4B0);
    p.Arrow(9, 15, 18, 6, kAccent);
  }
  {  // Trim Curve: a curve cut.
    Pen p(c, 5, 2);
    p.Arc(12, 18, 9, 10, -kPi, 0);
    p.Line(8, 4, 16, 14, 1.5f, kAccent);
    p.Line(16, 4, 8, 14, 1.5f, kAccent);
  }
  {  // Straighten Curve Segment: a straight run between two points.
    Pen p(c, 6, 2);
    p.Line(4, 17, 20, 7, 2);
    p.Dot(4, 17, 2, kAccent);
    p.Dot(20, 7, 2, kAccent);
  }
  {  // Widgit Move: four ways round a handle.
    Pen p(c, 3, 3);
    p.Arrow(12, 12, 12, 4, kAccent);
    p.Arrow(12, 12, 20, 12, kAccent);
    p.Dot(12, 12, 3);
  }
  {  // Paint Brush: a brush with paint at its tip.
    Pen p(c, 4, 3);
    p.Line(18, 4, 11, 13, 2);
    p.Dot(8, 16, 3.5f, kAccent);
  }
  {  // Smooth Brush: a soft spot.
    Pen p(c, 5, 3);
    p.Dot(12, 12, 7, 0x70E8ECF0);
    p.Dot(12, 12, 4.5f, 0xA0E8ECF0);
    p.Dot(12, 12, 2, kIcon);
  }
  {  // Widgit Rotate: a turning arrow round a handle.
    Pen p(c, 6, 3);
    p.Arc(12, 12, 7, 7, -kPi * 0.9f, kPi * 0.5f, 1.5f, kAccent);
    p.Dot(12, 12, 3);
  }
  {  // Warp Add: a bump raised.
    Pen p(c, 7, 3);
    p.Line(3, 19, 21, 19);
    p.Arc(12, 19, 6, 8, -kPi, 0);
    p.Plus(18, 6);
  }
  {  // Warp Sub: a dent.
    Pen p(c, 8, 3);
    p.Line(3, 10, 21, 10);
    p.Arc(12, 10, 6, 8, 0, kPi);
    p.Minus(18, 5);
  }
  {  // Warp Flatten: arrows pressing onto a line.
    Pen p(c, 9, 3);
    p.Line(3, 14, 21, 14, 2);
    p.Arrow(8, 4, 8, 11, kAccent);
    p.Arrow(16, 4, 16, 11, kAccent);
  }
  {  // Pan: a hand's four ways in short arrows.
    Pen p(c, 3, 4);
    p.Arrow(12, 9, 12, 3);
    p.Arrow(12, 15, 12, 21);
    p.Arrow(9, 12, 3, 12);
    p.Arrow(15, 12, 21, 12);
  }
  {  // Pick Colour: a dropper.
    Pen p(c, 4, 4);
    p.Dropper(kAccent);
  }
  {  // Pick Material: a dropper and a sphere.
    Pen p(c, 5, 4);
    p.Dropper();
    p.Dot(18, 18, 3.5f, kAccent);
  }
  {  // Pick Properties: a dropper and two bars.
    Pen p(c, 6, 4);
    p.Dropper();
    p.Line(14, 17, 21, 17, 1.5f, kAccent);
    p.Line(14, 20, 21, 20, 1.5f, kAccent);
  }
  {  // Warp Size: a ring with a double arrow.
    Pen p(c, 7, 4);
    p.Arc(12, 12, 8, 8, 0, 2 * kPi, 1.2f);
    p.Arrow(12, 12, 19, 12, kAccent);
    p.Arrow(12, 12, 5, 12, kAccent);
  }
  {  // Warp Pinch: arrows pulling inwards.
    Pen p(c, 8, 4);
    p.Arrow(4, 4, 10, 10, kAccent);
    p.Arrow(20, 4, 14, 10, kAccent);
    p.Arrow(4, 20, 10, 14, kAccent);
    p.Arrow(20, 20, 14, 14, kAccent);
  }
  {  // Orbit: a path round a point.
    Pen p(c, 3, 5);
    p.Arc(12, 12, 9, 5, 0, 2 * kPi);
    p.Dot(12, 12, 2.5f, kAccent);
    p.Dot(21, 12, 1.8f);
  }
  {  // Zoom: a magnifier.
    Pen p(c, 4, 5);
    p.Dot(10, 10, 6);
    p.Dot(10, 10, 4, kFaceHole);
    p.Line(14, 14, 20, 20, 3, kAccent);
  }
}

void DrawViewControls(Canvas& c) {
  {  // Centre on the selected object: a target.
    Pen p(c, 7, 6);
    p.Line(12, 3, 12, 21);
    p.Line(3, 12, 21, 12);
    p.Arc(12, 12, 6, 6, 0, 2 * kPi);
    p.Dot(12, 12, 2.5f, kAccent);
  }
  {  // Orbit: a path round a point, with its direction.
    Pen p(c, 8, 6);
    p.Arc(12, 12, 8, 5, 0, 2 * kPi * 0.85f);
    p.Arrow(12 + 8 * std::cos(2 * kPi * 0.8f), 12 + 5 * std::sin(2 * kPi * 0.8f), 20, 12);
    p.Dot(12, 12, 2.5f, kAccent);
  }
  {  // Zoom: a magnifier.
    Pen p(c, 9, 6);
    p.Dot(10, 10, 6);
    p.Dot(10, 10, 4, kFaceHole);
    p.Line(14, 14, 20, 20, 3, kAccent);
  }
}

}  // namespace data_maker
