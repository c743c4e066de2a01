// Normal, curvature, distance and shadow maps over the painted object's surface.
#include "render/painting/surface_maps.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "modelling/raycast/grid_machine.h"
#include "modelling/raycast/ray_counters.h"
#include "platform/math/run_time_rand.h"
#include "platform/math/vector.h"

namespace {

constexpr float kCurvatureReach = 0.02f;
constexpr int kShadowRays = 4;
constexpr float kShadowSpread = 0.2f;

// Writes all four channels, alpha included.
void SetGrey(uint8_t* texel, uint8_t value) { texel[0] = texel[1] = texel[2] = texel[3] = value; }

// Runs `fill(texel, u, v)` over every texel with its map coordinates.
template <typename Fill>
void EachTexel(const PaintPixels& pixels, Fill fill) {
  // Texel x maps to u = x / width, so u never reaches 1: a width of 4 gives u = 0, 0.25, 0.5 and
  // 0.75.
  const float width = static_cast<float>(pixels.width), height = static_cast<float>(pixels.height);
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x)
      fill(pixels.Texel(x, y), static_cast<float>(x) / width, static_cast<float>(y) / height);
}

// Rejects NaN, infinite, zero and negative depths, because the depth is both the ray length and a
// divisor.
bool UsableDepth(float depth) { return std::isfinite(depth) && depth > 0; }

// The largest t within the machine's ray length along `direction` (unit) from `origin`; none on a miss.
bool Cast(GridMachine& machine, const Vec3& origin, const Vec3& direction, float& t) {
  RayHit hit;
  QueryRay ray{origin, direction};
  // t is written only on a hit, so callers must not read it after a false return.
  if (!machine.RayQuery(ray, &hit)) return false;
  t = hit.t;
  return true;
}

}  // namespace

void NormalMap(const PaintPixels& pixels, const SurfaceSampler& surface) {
  EachTexel(pixels, [&](uint8_t* texel, float u, float v) {
    Vec3 p, n;
    // Texels where the surface gives no point keep their old bytes.
    if (!surface.Sample(u, v, p, n)) return;
    // Each component in -1..1 becomes 0..255: a normal of (0, 0, 1) gives 127.5 for red and green
    // and 255 for blue before MapByte.
    texel[texel_byte::kRed] = MapByte((n.x + 1) * 0.5f * 255);
    texel[texel_byte::kGreen] = MapByte((n.y + 1) * 0.5f * 255);
    texel[texel_byte::kBlue] = MapByte((n.z + 1) * 0.5f * 255);
    texel[texel_byte::kAlpha] = 255;
  });
}

void CurvatureMap(const PaintPixels& pixels, const SurfaceSampler& surface) {
  EachTexel(pixels, [&](uint8_t* texel, float u, float v) {
    // Near the border the window is clamped, not wrapped, so its centre moves off the texel: at u
    // = 0.01, u0 = 0, u1 = 0.03 and the middle sample sits at 0.015.
    const float u0 = std::max(u - kCurvatureReach, 0.0f), u1 = std::min(u + kCurvatureReach, 1.0f);
    const float v0 = std::max(v - kCurvatureReach, 0.0f), v1 = std::min(v + kCurvatureReach, 1.0f);
    const std::array<float, 3> us{u0, (u0 + u1) * 0.5f, u1}, vs{v0, (v0 + v1) * 0.5f, v1};
    Vec3 p, n;
    if (!surface.Sample(us[1], vs[1], p, n)) return;
    Vec3 sum{};
    float spread = 0;
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        if (i == 1 && j == 1) continue;
        Vec3 q, ignored;
        // One neighbour that cannot be sampled leaves the whole texel untouched.
        if (!surface.Sample(us[size_t(i)], vs[size_t(j)], q, ignored)) return;
        sum += q;
        spread += platform::Length(q - p);
      }
    }
    // Where the eight points coincide (a pole) there is no spread to measure against: the middle value.
    const float value = spread > 0 ? (platform::Dot(p - sum / 8, n) / (spread / 8) + 1) * 0.5f * 255 : 128.0f;
    const uint8_t byte = MapByte(value);
    texel[texel_byte::kBlue] = texel[texel_byte::kGreen] = texel[texel_byte::kRed] = byte;
    texel[texel_byte::kAlpha] = 255;
  });
}

void DistanceMap(const PaintPixels& pixels, const SurfaceSampler& surface, GridMachine& machine, float depth,
                 DistanceSense sense) {
  if (!UsableDepth(depth)) return;
  g_rayCounters.Reset();
  machine.SetRayLength(depth);
  // Add and Subtract are 1 and -1, so the same sign flips the cast direction and enters the value.
  const float sign = static_cast<float>(sense);
  EachTexel(pixels, [&](uint8_t* texel, float u, float v) {
    Vec3 p, n;
    float t = 0;
    if (!surface.Sample(u, v, p, n) || !Cast(machine, p, n * sign, t)) return;
    // With Add, a hit at half the depth gives (0.5 + 0.5) 255 = 255; with Subtract the same hit
    // gives 0, so both move away from 128 as t grows.
    const uint8_t value = MapByte((0.5f + t * sign / depth) * 255);
    // A larger value with Add and a smaller one with Subtract both mean a more distant hit, so
    // repeated passes keep the farthest hit.
    const bool keeps =
        sense == DistanceSense::Add ? value > texel[texel_byte::kBlue] : value < texel[texel_byte::kBlue];
    if (keeps) SetGrey(texel, value);
  });
}

void ShadowMap(const PaintPixels& pixels, const SurfaceSampler& surface, GridMachine& machine, float depth) {
  if (!UsableDepth(depth)) return;
  g_rayCounters.Reset();
  machine.SetRayLength(depth);
  EachTexel(pixels, [&](uint8_t* texel, float u, float v) {
    Vec3 p, n;
    if (!surface.Sample(u, v, p, n)) return;
    int sum = 0;
    for (int ray = 0; ray < kShadowRays; ++ray) {
      // Each of i, j and k is 0..10; after minus 5 and times the spread, it turns the normal by
      // -1..1 per axis, e.g. i = 10, j = k = 5 adds (1, 0, 0).
      const int i = platform::Rand() % 11, j = platform::Rand() % 11, k = platform::Rand() % 11;
      const Vec3 turned = n + Vec3{float(i - 5), float(j - 5), float(k - 5)} * kShadowSpread;
      const float length = platform::Length(turned);
      float t = 0;
      // A turn that cancels the normal leaves no direction: that ray sees the open sky.
      if (length > 0 && Cast(machine, p, turned / length, t))
        sum += MapByte(t / depth * 255);
      else
        sum += 255;
    }
    SetGrey(texel, static_cast<uint8_t>(std::min(sum / kShadowRays, 255)));
  });
}
