// Draws the program's icon, a turned vase with the stroke it was turned from, as PNGs with alpha:
// kelpa_make_icon <data folder> writes <data folder>/icons/kelpa-<size>.png for each size.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <vector>

#include "tools/data_maker/canvas.h"

namespace {

namespace fs = std::filesystem;
using data_maker::Argb;
using data_maker::Canvas;

constexpr int kSizes[] = {48, 128, 256};

// The vase's half width at height t (0 at the foot, 1 at the lip), in units of the icon's side.
float Profile(float t) {
  const float belly = 0.22f * std::sin(3.1415927f * std::min(t * 1.25f, 1.0f));
  const float neck = 0.07f + 0.05f * t * t;
  return std::max(neck, 0.08f + belly * (1 - t * 0.55f));
}

// A rounded square of deep sea green, lighter towards the top.
void DrawBackground(Canvas& canvas, float side) {
  const float radius = side * 0.18f, inset = side * 0.03f;
  for (int y = 0; y < int(side); ++y)
    for (int x = 0; x < int(side); ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float cx = std::clamp(px, inset + radius, side - inset - radius);
      const float cy = std::clamp(py, inset + radius, side - inset - radius);
      const float cover = std::clamp(radius + 0.5f - std::hypot(px - cx, py - cy), 0.0f, 1.0f);
      if (cover <= 0) continue;
      canvas.Over(x, y, Canvas::Mix(Argb(0xFF, 0x2E, 0x7D, 0x78), Argb(0xFF, 0x12, 0x3C, 0x48), py / side), cover);
    }
}

// The vase, lit from the upper left: each row is a band of a cylinder of the profile's width.
void DrawVase(Canvas& canvas, float side) {
  const float foot = side * 0.84f, lip = side * 0.2f, axis = side * 0.5f;
  for (int y = int(lip); y <= int(foot); ++y) {
    const float t = (foot - (y + 0.5f)) / (foot - lip);
    const float half = Profile(std::clamp(t, 0.0f, 1.0f)) * side;
    for (int x = int(axis - half - 1); x <= int(axis + half + 1); ++x) {
      const float u = (x + 0.5f - axis) / half;  // -1 .. 1 across the row
      const float cover = std::clamp(half + 0.5f - std::fabs(x + 0.5f - axis), 0.0f, 1.0f);
      if (cover <= 0) continue;
      const float facing = std::sqrt(std::max(0.0f, 1 - u * u));
      const float light = std::clamp(0.25f + 0.75f * (facing * 0.8f - u * 0.45f), 0.0f, 1.0f);
      canvas.Over(x, y, Canvas::Mix(Argb(0xFF, 0x6A, 0x2A, 0x12), Argb(0xFF, 0xF2, 0xB0, 0x6C), light), cover);
    }
  }
  // Rings where the turning tool left its mark.
  for (float t : {0.18f, 0.5f, 0.82f}) {
    const float y = foot - t * (foot - lip), half = Profile(t) * side;
    canvas.Line(axis - half * 0.97f, y, axis + half * 0.97f, y, std::max(1.0f, side / 96),
                Argb(0x70, 0x5A, 0x22, 0x0E));
  }
}

// The stroke the vase was turned from, drawn beside it in white.
void DrawStroke(Canvas& canvas, float side) {
  const float foot = side * 0.84f, lip = side * 0.2f, axis = side * 0.5f, width = std::max(1.5f, side / 40);
  constexpr int kSteps = 24;
  for (int i = 0; i < kSteps; ++i) {
    const float t0 = float(i) / kSteps, t1 = float(i + 1) / kSteps;
    const float out = side * 0.08f;
    canvas.Line(axis + Profile(t0) * side + out, foot - t0 * (foot - lip), axis + Profile(t1) * side + out,
                foot - t1 * (foot - lip), width, Argb(0xFF, 0xF4, 0xFA, 0xF8));
  }
  canvas.Disc(axis + Profile(1) * side + side * 0.08f, lip, width * 1.1f, Argb(0xFF, 0xF4, 0xFA, 0xF8));
}

bool WritePng(const fs::path& path, const platform::Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(size_t{image.width} * image.height * 4);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint32_t p = image.pixels[i];
    rgba[i * 4] = png_byte(p >> 16), rgba[i * 4 + 1] = png_byte(p >> 8), rgba[i * 4 + 2] = png_byte(p);
    rgba[i * 4 + 3] = png_byte(p >> 24);
  }
  if (!png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    std::cerr << path << ": " << png.message << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kelpa_make_icon <data folder>\n";
    return 2;
  }
  const fs::path folder = fs::path(argv[1]) / "icons";
  std::error_code error;
  fs::create_directories(folder, error);
  bool ok = !error;
  for (int size : kSizes) {
    Canvas canvas(static_cast<uint32_t>(size), static_cast<uint32_t>(size), 0);
    DrawBackground(canvas, float(size));
    DrawVase(canvas, float(size));
    DrawStroke(canvas, float(size));
    ok = WritePng(folder / ("kelpa-" + std::to_string(size) + ".png"), canvas.image()) && ok;
  }
  return ok ? 0 : 1;
}
