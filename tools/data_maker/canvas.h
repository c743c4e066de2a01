// A small ARGB drawing surface for the data generator: rectangles, frames and discs.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/image/image.h"

namespace data_maker {

inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
inline uint32_t Grey(uint32_t v) { return Argb(0xFF, v, v, v); }
inline uint32_t WithAlpha(uint32_t rgb, uint32_t a) { return (rgb & 0xFFFFFF) | a << 24; }
inline uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

// Colour and coverage are kept in one image; the skin writer splits them into the two bitmaps.
class Canvas {
 public:
  Canvas(uint32_t width, uint32_t height, uint32_t fill) {
    image_.width = width;
    image_.height = height;
    image_.pixels.assign(size_t{width} * height, fill);
  }
  const platform::Image& image() const { return image_; }

  void Set(int x, int y, uint32_t argb) {
    if (x >= 0 && y >= 0 && x < int(image_.width) && y < int(image_.height)) image_.At(x, y) = argb;
  }
  void Fill(int x, int y, int w, int h, uint32_t argb) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Set(i, j, argb);
  }
  // A rectangle outline `thickness` texels wide, inside the rectangle.
  void Outline(int x, int y, int w, int h, int thickness, uint32_t argb) {
    Fill(x, y, w, thickness, argb);
    Fill(x, y + h - thickness, w, thickness, argb);
    Fill(x, y, thickness, h, argb);
    Fill(x + w - thickness, y, thickness, h, argb);
  }
  // A top-to-bottom blend of two colours (alpha included).
  void Gradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom) {
    for (int j = 0; j < h; ++j) {
      float t = h > 1 ? float(j) / float(h - 1) : 0.0f;
      Fill(x, y + j, w, 1, Mix(top, bottom, t));
    }
  }
  // A filled disc with a one-texel soft edge, blended over what is there.
  void Disc(float cx, float cy, float radius, uint32_t argb) {
    for (int j = int(cy - radius - 1); j <= int(cy + radius + 1); ++j)
      for (int i = int(cx - radius - 1); i <= int(cx + radius + 1); ++i) {
        float d = std::hypot(i + 0.5f - cx, j + 0.5f - cy);
        float cover = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
        if (cover > 0) Over(i, j, argb, cover);
      }
  }
  // A line of the given width with soft edges.
  void Line(float x0, float y0, float x1, float y1, float width, uint32_t argb) {
    int minX = int(std::min(x0, x1) - width - 1), maxX = int(std::max(x0, x1) + width + 1);
    int minY = int(std::min(y0, y1) - width - 1), maxY = int(std::max(y0, y1) + width + 1);
    float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int j = minY; j <= maxY; ++j)
      for (int i = minX; i <= maxX; ++i) {
        float px = i + 0.5f, py = j + 0.5f;
        float t = std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f);
        float d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
        float cover = std::clamp(width * 0.5f + 0.5f - d, 0.0f, 1.0f);
        if (cover > 0) Over(i, j, argb, cover);
      }
  }
  // Blends `argb` over the texel with the given coverage.
  void Over(int x, int y, uint32_t argb, float cover) {
    if (x < 0 || y < 0 || x >= int(image_.width) || y >= int(image_.height)) return;
    float a = float(argb >> 24) / 255.0f * cover;
    uint32_t& dst = image_.At(x, y);
    float da = float(dst >> 24) / 255.0f;
    float oa = a + da * (1 - a);
    auto channel = [&](int shift) {
      float s = float(argb >> shift & 0xFF), d = float(dst >> shift & 0xFF);
      return oa > 0 ? uint32_t(std::lround((s * a + d * da * (1 - a)) / oa)) : 0u;
    };
    dst = Argb(uint32_t(std::lround(oa * 255)), channel(16), channel(8), channel(0));
  }

  static uint32_t Mix(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      float va = float(a >> shift & 0xFF), vb = float(b >> shift & 0xFF);
      out |= uint32_t(std::lround(va + (vb - va) * t)) << shift;
    }
    return out;
  }

 private:
  platform::Image image_;
};

}  // namespace data_maker
