// Writes the tool cursors as 32 by 32 bitmaps with alpha: kelpa_make_cursors <data folder>.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/image/bmp_writer.h"
#include "tools/data_maker/canvas.h"

namespace {

namespace fs = std::filesystem;
using data_maker::Canvas;

constexpr uint32_t kOutline = 0xFF000000;
constexpr uint32_t kBody = 0xFFFFFFFF;
constexpr float kPi = std::numbers::pi_v<float>;

// A stroke drawn white on a black edge, so the cursor shows on light and dark views alike.
struct Stroke {
  enum class Kind { Line, Ring, Disc } kind = Kind::Line;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // a line's ends; a ring's or disc's centre and radius in x1
  float from = 0, to = 2 * kPi;          // a ring's arc
};

Stroke Line(float x0, float y0, float x1, float y1) { return {Stroke::Kind::Line, x0, y0, x1, y1}; }
Stroke Ring(float cx, float cy, float r, float from = 0, float to = 2 * kPi) {
  return {Stroke::Kind::Ring, cx, cy, r, 0, from, to};
}
Stroke Disc(float cx, float cy, float r) { return {Stroke::Kind::Disc, cx, cy, r}; }

void Draw(Canvas& canvas, const Stroke& s, float width, uint32_t colour) {
  switch (s.kind) {
    case Stroke::Kind::Line:
      canvas.Line(s.x0, s.y0, s.x1, s.y1, width, colour);
      break;
    case Stroke::Kind::Disc:
      canvas.Disc(s.x0, s.y0, s.x1 + (width - 1.5f) * 0.5f, colour);
      break;
    case Stroke::Kind::Ring: {
      constexpr int kSegments = 24;
      for (int k = 0; k < kSegments; ++k) {
        const float a = s.from + (s.to - s.from) * float(k) / kSegments;
        const float b = s.from + (s.to - s.from) * float(k + 1) / kSegments;
        canvas.Line(s.x0 + s.x1 * std::cos(a), s.y0 + s.x1 * std::sin(a), s.x0 + s.x1 * std::cos(b),
                    s.y0 + s.x1 * std::sin(b), width, colour);
      }
      break;
    }
  }
}

platform::Image Render(const std::vector<Stroke>& strokes) {
  Canvas canvas(32, 32, 0x00000000);
  for (const Stroke& s : strokes) Draw(canvas, s, 3.5f, kOutline);
  for (const Stroke& s : strokes) Draw(canvas, s, 1.5f, kBody);
  return canvas.image();
}

// Marks shared by several cursors, around the centre hot spot (15, 15) unless said otherwise; the
// arrow's hot spot is its tip (2, 2).
std::vector<Stroke> Cross() { return {Line(15.5f, 6, 15.5f, 25), Line(6, 15.5f, 25, 15.5f)}; }
std::vector<Stroke> Arrows() {
  return {Line(15.5f, 4, 15.5f, 27), Line(4, 15.5f, 27, 15.5f), Line(12, 7, 15.5f, 4), Line(19, 7, 15.5f, 4),
          Line(12, 24, 15.5f, 27),   Line(19, 24, 15.5f, 27),   Line(7, 12, 4, 15.5f), Line(7, 19, 4, 15.5f),
          Line(24, 12, 27, 15.5f),   Line(24, 19, 27, 15.5f)};
}
std::vector<Stroke> Turn() {
  return {Ring(15.5f, 15.5f, 9, 0.3f, 5.6f), Line(24, 12, 24.5f, 6), Line(24, 12, 19, 11), Disc(15.5f, 15.5f, 1)};
}
// A pen whose tip is the hot spot (15, 15).
std::vector<Stroke> Pen() { return {Line(15.5f, 15.5f, 27, 4), Line(23, 4, 27, 8)}; }
// A dropper whose tip is the hot spot (1, 30).
std::vector<Stroke> Dropper() { return {Line(2, 29, 18, 13), Disc(22, 9, 4)}; }
// A warp brush: the circle of its reach.
std::vector<Stroke> Brush() { return {Ring(15.5f, 15.5f, 10), Disc(15.5f, 15.5f, 1)}; }

std::vector<Stroke> With(std::vector<Stroke> base, std::initializer_list<Stroke> more) {
  base.insert(base.end(), more);
  return base;
}

struct CursorArt {
  int id;
  std::vector<Stroke> strokes;
};

std::vector<CursorArt> AllCursors() {
  return {
      {159, With(Cross(), {Ring(24, 24, 4)})},                   // create lathe
      {160, With(Cross(), {Line(20, 28, 29, 19)})},              // create line
      {161, With(Cross(), {Ring(24, 22, 3), Ring(24, 27, 3)})},  // create loft
      {162,
       {Line(2, 2, 2, 21), Line(2, 2, 15, 15), Line(2, 21, 7, 16), Line(7, 16, 15, 15),
        Line(6, 13, 11, 23)}},                                                                         // select
      {163, With(Cross(), {Line(25, 20, 25, 28), Line(21, 24, 29, 24)})},                              // add curve
      {164, Pen()},                                                                                    // redraw curve
      {165, With(Pen(), {Disc(26, 26, 2)})},                                                           // draw details
      {184, With(Pen(), {Line(22, 22, 29, 29), Line(22, 29, 29, 22)})},                                // trim
      {185, With(Pen(), {Line(20, 26, 30, 26)})},                                                      // straighten
      {166, Arrows()},                                                                                 // move
      {167, Turn()},                                                                                   // rotate
      {168, {Ring(15.5f, 15.5f, 3), Line(6, 6, 25, 25), Line(20, 25, 25, 25), Line(25, 20, 25, 25)}},  // scale
      {169, With(Arrows(), {Ring(15.5f, 15.5f, 3)})},                                                  // widget move
      {180, With(Turn(), {Ring(15.5f, 15.5f, 3)})},                                                    // widget rotate
      {170, {Disc(15.5f, 15.5f, 3), Line(18, 13, 28, 3)}},                                             // paint brush
      {171, {Ring(15.5f, 15.5f, 5), Line(19, 12, 28, 3), Disc(15.5f, 15.5f, 1)}},                      // smooth brush
      {172, Dropper()},                                                                                // pick colour
      {173, With(Dropper(), {Ring(26, 25, 3)})},                                                       // pick material
      {174, With(Dropper(), {Line(23, 22, 29, 22), Line(23, 27, 29, 27)})},  // pick properties
      {175, Arrows()},                                                       // pan
      {176,
       {Ring(15.5f, 15.5f, 10, 0, kPi), Ring(15.5f, 15.5f, 10, kPi + 0.4f, 2 * kPi - 0.4f),
        Disc(15.5f, 15.5f, 1)}},                                                                 // orbit
      {177, {Ring(15.5f, 15.5f, 7), Line(20.5f, 20.5f, 29, 29), Line(12, 15.5f, 19, 15.5f)}},    // zoom
      {191, With(Brush(), {Line(15.5f, 10, 15.5f, 21), Line(10, 15.5f, 21, 15.5f)})},            // warp add
      {192, With(Brush(), {Line(10, 15.5f, 21, 15.5f)})},                                        // warp sub
      {193, With(Brush(), {Line(9, 18, 22, 18)})},                                               // warp flatten
      {194, With(Brush(), {Line(24, 24, 30, 30), Line(26, 30, 30, 30), Line(30, 26, 30, 30)})},  // warp size
      {195, With(Brush(), {Line(10, 10, 14, 14), Line(21, 10, 17, 14), Line(10, 21, 14, 17),
                           Line(21, 21, 17, 17)})},  // warp pinch
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kelpa_make_cursors <data folder>\n";
    return 2;
  }
  const fs::path folder = fs::path(argv[1]) / "cursors";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    std::cerr << folder << ": " << error.message() << "\n";
    return 1;
  }
  bool ok = true;
  for (const CursorArt& art : AllCursors()) {
    const fs::path path = folder / ("cursor_" + std::to_string(art.id) + ".bmp");
    const platform::Image image = Render(art.strokes);
    const Status result = platform::WriteBmpFile(path, platform::ViewOf(image), platform::BmpDepth::Bits32);
    if (!result) std::cerr << path.string() << ": " << result.reason() << "\n";
    ok = ok && result.ok();
  }
  return ok ? 0 : 1;
}
