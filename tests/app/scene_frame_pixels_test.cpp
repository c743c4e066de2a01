// Runs the program headless on a modelling script, saves the view as a BMP and checks what it shows:
// the lathe and the tube lit where the camera puts them, and the ground grid.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/app/kelpa_run_fixture.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;

// A vase profile turned into a lathe, then a tube at x -2.5, z 1: the two objects the checks look for. The
// panels are hidden, so the views fill the frame.
constexpr const char* kModelScript =
    "SetListener:GUIManager\nHidePanels:1\n"
    "SetListener:?ScratchCurve\nDrawing:Prepare\n"
    "AddPoint:0.2,-2,0\nAddPoint:1.2,-1.8,0\nAddPoint:1.8,-1,0\nAddPoint:1.6,0,0\n"
    "AddPoint:1.0,1,0\nAddPoint:0.9,1.6,0\nAddPoint:1.2,2,0\n"
    "SetListener:Scene\nCreate:Lathe\n"
    "SetListener:?ScratchCurve\nDrawing:Prepare\n"
    "AddPoint:-2.5,-2,1\nAddPoint:-2.5,-1,1\nAddPoint:-2.3,0,1\nAddPoint:-2.5,1,1\nAddPoint:-2.5,2,1\n"
    "SetListener:Scene\nCreate:Line\nSelect:None\n";

struct Rgb {
  int r = 0, g = 0, b = 0;
  int Brightness() const { return (r + g + b) / 3; }
};

struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

uint32_t Le32(const std::vector<unsigned char>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// A bottom-up 24-bit BMP as the screenshot writes it.
std::optional<Image> ReadBmp24(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || (Le32(bytes, 28) & 0xFFFF) != 24) return std::nullopt;
  Image image;
  image.width = int(Le32(bytes, 18));
  image.height = int(Le32(bytes, 22));
  const size_t offset = Le32(bytes, 10), pitch = (size_t(image.width) * 3 + 3) / 4 * 4;
  if (image.width <= 0 || image.height <= 0 || bytes.size() < offset + pitch * size_t(image.height))
    return std::nullopt;
  image.pixels.resize(size_t(image.width) * size_t(image.height));
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* row = bytes.data() + offset + pitch * size_t(image.height - 1 - y);
    for (int x = 0; x < image.width; ++x)
      image.pixels[size_t(y) * size_t(image.width) + size_t(x)] = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
  }
  return image;
}

struct Point3 {
  double x, y, z;
};

// Where the start camera of the perspective view (distance 20, field of view 5/4 pi over the distance)
// puts a world point in the screenshot, after the view has been turned by `pitch` about the X axis.
std::pair<int, int> Project(Point3 p, double pitch, const Image& image) {
  const double c = std::cos(pitch), s = std::sin(pitch);
  // Into camera space: undo the pitch, then move the eye (0, 0, -20) to the origin.
  const double y = c * p.y + s * p.z, z = -s * p.y + c * p.z + 20.0;
  const double halfTan = std::tan(5.0 * std::numbers::pi / 4.0 / 20.0 / 2.0);
  const double aspect = double(image.width) / double(image.height);
  const double nx = p.x / (z * halfTan * aspect), ny = y / (z * halfTan);
  return {int((nx + 1) / 2 * image.width), int((1 - ny) / 2 * image.height)};
}

double Dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// One view of the start-up layout: its place as fractions of the frame and its start camera, an orbit
// camera around the origin given by its screen axes and distance.
struct LayoutView {
  const char* name;
  double left, top, right, bottom;
  Point3 right_axis, up_axis;
  double distance;
  // A point whose pixel shows the view's clear colour: between grid lines, away from the objects.
  Point3 clear;
};

std::pair<int, int> ProjectInView(Point3 p, const LayoutView& v, const Image& image) {
  const double x0 = v.left * image.width, x1 = v.right * image.width;
  const double y0 = v.top * image.height, y1 = v.bottom * image.height;
  // Left-handed: forward is right cross up.
  const Point3 r = v.right_axis, u = v.up_axis;
  const Point3 forward{r.y * u.z - r.z * u.y, r.z * u.x - r.x * u.z, r.x * u.y - r.y * u.x};
  const double depth = Dot(p, forward) + v.distance;
  const double halfTan = std::tan(5.0 * std::numbers::pi / 4.0 / v.distance / 2.0);
  const double nx = Dot(p, r) / (depth * halfTan * (x1 - x0) / (y1 - y0)), ny = Dot(p, u) / (depth * halfTan);
  return {int(x0 + (nx + 1) / 2 * (x1 - x0)), int(y0 + (1 - ny) / 2 * (y1 - y0))};
}

struct FrameCase {
  const char* name;
  // Script lines played after the model is built.
  const char* cameraLines;
  double pitch;
  // Points inside the lathe's silhouette from this camera, and one inside the tube's.
  std::vector<Point3> latheInside;
  // Seen from above the tube shows its unlit flank, so only the start camera checks it.
  std::optional<Point3> tubeInside;
  // Points on grid lines of the ground, clear of the objects.
  std::vector<Point3> onGrid;
};

// Whether a pixel lighter than the clear colour lies within a few pixels: lines are thin and the
// projection here rounds differently from the device.
bool LineNear(const Image& image, std::pair<int, int> at, int background) {
  constexpr int kReach = 3;
  for (int y = std::max(0, at.second - kReach); y <= std::min(image.height - 1, at.second + kReach); ++y)
    for (int x = std::max(0, at.first - kReach); x <= std::min(image.width - 1, at.first + kReach); ++x)
      if (image.At(x, y).Brightness() > background + 30) return true;
  return false;
}

class SceneFramePixelsTest : public KelpaRunFixture, public ::testing::WithParamInterface<FrameCase> {
 protected:
  // The whole back buffer after the script has played.
  Image Frame() {
    const std::string script = Write("model.txt", kModelScript);
    const std::string frame = (folder_ / "frame.bmp").string();
    const std::string events = Write("events.txt", "frame " + frame + "\n");
    const Result result = Run("--headless --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                              " --events '" + events + "' '" + script + "'");
    EXPECT_EQ(result.status, 0) << result.errors;
    const std::optional<Image> image = ReadBmp24(frame);
    if (!image) ADD_FAILURE() << "no readable frame; errors: " << result.errors;
    return image.value_or(Image{});
  }

  Image Shoot(const std::string& extraLines) {
    const std::string script = Write("model.txt", std::string(kModelScript) + extraLines);
    const std::string shot = (folder_ / "shot.bmp").string();
    const std::string answers = Write("answers.txt", "file " + shot + "\n");
    const std::string events = Write("events.txt", "menu 32969\n");
    const Result result = Run("--headless --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                              " --answers '" + answers + "' --events '" + events + "' '" + script + "'");
    EXPECT_EQ(result.status, 0) << result.errors;
    const std::optional<Image> image = ReadBmp24(shot);
    if (!image) ADD_FAILURE() << "no readable screenshot; errors: " << result.errors;
    return image.value_or(Image{});
  }
};

TEST_P(SceneFramePixelsTest, ObjectsAreLitWhereTheCameraPutsThem) {
  const FrameCase& c = GetParam();
  const Image image = Shoot(c.cameraLines);
  ASSERT_EQ(image.width, 2 * kWidth);
  ASSERT_EQ(image.height, 2 * kHeight);
  // The corner shows the view's clear colour, never an object.
  const int background = image.At(2, 2).Brightness();

  int darkest = 255, brightest = 0;
  for (const Point3& point : c.latheInside) {
    const auto [x, y] = Project(point, c.pitch, image);
    ASSERT_TRUE(x >= 0 && x < image.width && y >= 0 && y < image.height) << point.x << "," << point.y;
    const int brightness = image.At(x, y).Brightness();
    darkest = std::min(darkest, brightness);
    brightest = std::max(brightest, brightness);
    EXPECT_GT(brightness, background + 20) << "lathe missing or unlit at pixel " << x << "," << y;
  }
  // Lit by a light: one side bright, the shading varying across the surface.
  EXPECT_GT(brightest, 170);
  EXPECT_GT(brightest - darkest, 25);

  if (c.tubeInside) {
    const auto [tx, ty] = Project(*c.tubeInside, c.pitch, image);
    EXPECT_GT(image.At(tx, ty).Brightness(), background + 20) << "tube missing or unlit at " << tx << "," << ty;
  }

  for (const Point3& point : c.onGrid) {
    const auto at = Project(point, c.pitch, image);
    EXPECT_TRUE(LineNear(image, at, background)) << "no grid line near " << at.first << "," << at.second;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, SceneFramePixelsTest,
    ::testing::Values(FrameCase{"StartCamera",
                                "",
                                0.0,
                                {{0.45, -1.0, 0}, {0.7, 0, 0}, {0.95, 1.0, 0}, {1.1, 0.2, 0}, {0.6, -0.5, 0}},
                                Point3{-2.5, 1.5, 1},
                                {{-1.5, 0, 0}, {2.2, 0, 0}}},
                      FrameCase{"OrbitedToLookDown",
                                "SetListener:?View:Perspective\nOrbit:1.5707963,0\n",
                                std::numbers::pi / 2,
                                {{0.7, 0, 0}, {0.0, 0, 0}, {1.1, 0, 0.3}, {0.7, 0, 0.7}, {0.7, 0, -0.7}},
                                std::nullopt,
                                {{-1, 0, -1.5}, {2, 0, 1.5}, {-1.5, 0, 1}}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

}  // namespace

namespace {

using SceneFrameLayoutTest = SceneFramePixelsTest;

// The start-up layout: Top at the top left, Perspective at the top right, Front at the bottom left and
// Left at the bottom right, each framed by a dark border and cleared to the view colour.
TEST_F(SceneFrameLayoutTest, StartLayoutShowsFourFramedViewsWithTheLatheLitInEach) {
  const LayoutView views[] = {
      {"Top", 0, 0, 0.5, 0.5, {1, 0, 0}, {0, 0, 1}, 1000, {-1.5, 0, -1.5}},
      {"Perspective", 0.5, 0, 1, 0.5, {1, 0, 0}, {0, 1, 0}, 20, {-1.5, -1.5, 0}},
      {"Front", 0, 0.5, 0.5, 1, {1, 0, 0}, {0, 1, 0}, 1000, {-1.5, -1.5, 0}},
      {"Left", 0.5, 0.5, 1, 1, {0, 0, 1}, {0, 1, 0}, 1000, {0, -1.5, -2.5}},
  };
  const Image image = Frame();
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  const auto [cx, cy] = ProjectInView(views[0].clear, views[0], image);
  const Rgb clear = image.At(cx, cy);
  for (const LayoutView& view : views) {
    SCOPED_TRACE(view.name);
    const int left = int(view.left * image.width), top = int(view.top * image.height);
    const int right = int(view.right * image.width) - 1, bottom = int(view.bottom * image.height) - 1;
    for (const auto& [x, y] : {std::pair{left, (top + bottom) / 2}, std::pair{right, (top + bottom) / 2},
                               std::pair{(left + right) / 2, top}, std::pair{(left + right) / 2, bottom}})
      EXPECT_LT(image.At(x, y).Brightness(), 16) << "no border at " << x << "," << y;

    const auto [bx, by] = ProjectInView(view.clear, view, image);
    const Rgb background = image.At(bx, by);
    EXPECT_EQ(std::tie(background.r, background.g, background.b), std::tie(clear.r, clear.g, clear.b))
        << "clear colour differs at " << bx << "," << by;
    EXPECT_GT(background.Brightness(), 40);

    int darkest = 255, brightest = 0;
    for (const Point3& point : {Point3{0.45, -1.0, 0}, Point3{0.7, 0, 0}, Point3{0.95, 1.0, 0}}) {
      const auto [x, y] = ProjectInView(point, view, image);
      ASSERT_TRUE(x > left && x < right && y > top && y < bottom) << "lathe outside its view: " << x << "," << y;
      darkest = std::min(darkest, image.At(x, y).Brightness());
      brightest = std::max(brightest, image.At(x, y).Brightness());
    }
    EXPECT_GT(darkest, clear.Brightness() + 20) << "lathe missing or unlit";
    EXPECT_GT(brightest, 170);
  }
}

}  // namespace
