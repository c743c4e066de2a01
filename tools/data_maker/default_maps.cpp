// Draws the default maps: the lighting sphere maps, flat maps and the sketch pattern.
#include <cmath>

#include "tools/data_maker/canvas.h"
#include "tools/data_maker/skin_art.h"

namespace data_maker {
namespace {

struct Dir {
  float x, y, z;
};
Dir Normalised(Dir d) {
  float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return {d.x / l, d.y / l, d.z / l};
}
float Dot(Dir a, Dir b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The key light: upper left, towards the viewer.
const Dir kLight = Normalised({-1.0f, 1.0f, 1.2f});

// The sphere normal a texel of a head-on sphere map stands for (y up); texels past the rim take the rim's.
Dir SphereNormal(uint32_t x, uint32_t y, uint32_t size) {
  float u = (x + 0.5f) / size * 2 - 1, v = 1 - (y + 0.5f) / size * 2;
  float r2 = u * u + v * v;
  if (r2 > 1) {
    float r = std::sqrt(r2);
    return {u / r, v / r, 0};
  }
  return {u, v, std::sqrt(1 - r2)};
}

template <typename Shade>
platform::Image SphereMap(uint32_t size, Shade shade) {
  Canvas c(size, size, 0);
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) c.Set(int(x), int(y), shade(SphereNormal(x, y, size)));
  return c.image();
}

}  // namespace

platform::Image DrawBaseLight(uint32_t size) {
  return SphereMap(size, [](Dir n) {
    // Wrapped diffuse keeps the shadow side soft; a little cool fill from below right.
    float key = std::max(0.0f, (Dot(n, kLight) + 0.35f) / 1.35f);
    float fill = std::max(0.0f, Dot(n, Normalised({0.8f, -0.6f, 0.4f}))) * 0.12f;
    float ambient = 0.18f;
    float r = ambient + key * 0.82f + fill * 0.8f, g = ambient + key * 0.80f + fill * 0.9f,
          b = ambient + key * 0.76f + fill;
    return Argb(0xFF, ToByte(r), ToByte(g), ToByte(b));
  });
}

platform::Image DrawHighlight(uint32_t size) {
  const Dir half = Normalised({kLight.x, kLight.y, kLight.z + 1.0f});
  return SphereMap(size, [half](Dir n) {
    float spot = std::pow(std::max(0.0f, Dot(n, half)), 90.0f);
    float sheen = std::pow(std::max(0.0f, Dot(n, half)), 12.0f) * 0.08f;
    return Grey(ToByte(spot + sheen));
  });
}

platform::Image DrawFlat(uint32_t size, uint32_t argb) { return Canvas(size, size, argb).image(); }

platform::Image DrawSketch(uint32_t size) {
  Canvas c(size, size, Grey(250));
  // Diagonal strokes of varying weight, drawn twice a tile apart so the pattern tiles.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return float(seed >> 16 & 0x7FFF) / 32767.0f;
  };
  const float spacing = 8.0f;
  for (float offset = 0; offset < float(size); offset += spacing) {
    float jitter = next() * 2 - 1;
    uint32_t shade = 90 + uint32_t(next() * 80);
    float width = 0.8f + next() * 0.8f;
    // Each stroke runs one tile down and one tile left; its copy a tile over fills the other half.
    for (int copy = 0; copy <= 1; ++copy) {
      float x0 = offset + jitter + float(copy * size);
      c.Line(x0, 0, x0 - float(size), float(size), width, Argb(0x90, shade, shade, shade + 10));
    }
  }
  return c.image();
}

}  // namespace data_maker
