// The default picture: a sheet of paper with a folded corner and a lathe-like profile, drawn in code.
#include <cmath>

#include "thumbnail/document/thumbnail_bitmap.h"

namespace thumbnail {

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

constexpr Rgb kBackground{0xE8, 0xEC, 0xF0};
constexpr Rgb kPaper{0xFF, 0xFF, 0xFF};
constexpr Rgb kOutline{0x5A, 0x66, 0x73};
constexpr Rgb kFold{0xC8, 0xD0, 0xD8};
constexpr Rgb kShape{0x3C, 0x8D, 0xBC};

// Sheet edges and the size of the folded corner, in pixels.
constexpr int kLeft = 18, kRight = 77, kTop = 8, kBottom = 87, kFoldSize = 16;

Rgb ColourAt(int x, int y) {
  if (x < kLeft || x > kRight || y < kTop || y > kBottom) return kBackground;
  const int foldX = kRight - kFoldSize;
  const int intoCorner = (x - foldX) - (y - kTop);  // > 0 above the fold's diagonal
  if (x > foldX && y < kTop + kFoldSize) {
    if (intoCorner > 0) return kBackground;
    if (intoCorner == 0 || x == foldX + 1 || y == kTop + kFoldSize - 1) return kOutline;
    return kFold;
  }
  if (x == kLeft || x == kRight || y == kTop || y == kBottom) return kOutline;
  // A vase-like outline: the profile a lathe would turn, mirrored about the sheet's middle.
  const double centre = (kLeft + kRight) / 2.0;
  const double t = (y - 30) / 48.0;
  if (t >= 0.0 && t <= 1.0) {
    const double radius = 8.0 + 12.0 * std::sin(t * 3.14159265 * 0.9) * (1.0 - 0.4 * t);
    const double distance = std::abs(x - centre);
    if (distance <= radius) return std::abs(distance - radius) < 1.5 || y == 78 ? kOutline : kShape;
  }
  return kPaper;
}

std::vector<std::uint8_t> DrawDefaultThumbnail() {
  std::vector<std::uint8_t> pixels(std::size_t{kThumbnailSide} * kThumbnailSide * 4);
  for (int y = 0; y < kThumbnailSide; ++y) {
    for (int x = 0; x < kThumbnailSide; ++x) {
      const Rgb colour = ColourAt(x, y);
      std::uint8_t* pixel = &pixels[static_cast<std::size_t>(y * kThumbnailSide + x) * 4];
      pixel[0] = colour.b;
      pixel[1] = colour.g;
      pixel[2] = colour.r;
      pixel[3] = 0xFF;
    }
  }
  return pixels;
}

}  // namespace

std::vector<std::uint8_t> DefaultThumbnailPixels() {
  static const std::vector<std::uint8_t> picture = DrawDefaultThumbnail();
  return picture;
}

}  // namespace thumbnail
