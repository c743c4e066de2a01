// Paint and smooth dabs over the brush's bounding square, clipped to the paint region.
#include "render/painting/dabs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/math/run_time_rand.h"

namespace {

// The texels a dab at a point may touch and its circle there.
struct DabArea {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float cx = 0, cy = 0, radius = 1;
};

// Clamps a texel bound computed in double precision into the region's range, so far-off points never
// overflow an int.
int Bound(double value, int low, int high) { return static_cast<int>(std::clamp(value, double(low), double(high))); }

DabArea AreaOf(const DabTarget& target, float size, TexturePoint point) {
  DabArea area;
  const RegionBox& box = target.box;
  area.cx = static_cast<float>(target.pixels.width) * (box.umin + box.du * point.u);
  area.cy = static_cast<float>(target.pixels.height) * (box.vmin + box.dv * point.v);
  area.radius = size * 0.5f;
  const double extent = std::floor(size * 0.5 + 2.0);
  const PaintRegion& r = target.region;
  area.x0 = Bound(std::floor(double(area.cx)) - extent, r.x0, r.x1);
  area.x1 = Bound(std::floor(double(area.cx)) + extent, r.x0, r.x1);
  area.y0 = Bound(std::floor(double(area.cy)) - extent, r.y0, r.y1);
  area.y1 = Bound(std::floor(double(area.cy)) + extent, r.y0, r.y1);
  return area;
}

// Runs `texel(x, y, distance)` for every texel of the area inside the dab's circle, the distance a fraction
// of the radius.
template <typename Texel>
void EachTexelInCircle(const DabArea& area, Texel texel) {
  const float inverse = 1.0f / area.radius;
  for (int y = area.y0; y < area.y1; ++y) {
    const float dy = (static_cast<float>(y) - area.cy) * inverse;
    for (int x = area.x0; x < area.x1; ++x) {
      const float dx = (static_cast<float>(x) - area.cx) * inverse;
      const float squared = dx * dx + dy * dy;
      if (!(squared < 1.0f)) continue;
      texel(x, y, std::sqrt(squared));
    }
  }
}

// One byte moved towards `goal` by `step`, never past it.
uint8_t MoveToward(int current, int goal, int step) {
  return static_cast<uint8_t>(current < goal ? std::min(current + step, goal) : std::max(current - step, goal));
}

// |trunc(k (current - goal))|: the whole part of the weighted difference.
int WholeStep(float k, int current, int goal) {
  return std::abs(static_cast<int>(k * static_cast<float>(current - goal)));
}

}  // namespace

void PaintDab(const DabTarget& target, const DabBrush& brush, PaintBytes colour, TexturePoint point) {
  const DabArea area = AreaOf(target, brush.record.size, point);
  const int goals[3] = {colour.blue, colour.green, colour.red};
  platform::RandRun random;
  EachTexelInCircle(area, [&](int x, int y, float d) {
    const float k = std::fabs(brush.falloff.At(d) * 0.25f);
    // Values never reach a million, so the remainder the threshold takes is the value itself.
    static_assert(platform::kRandMax < 1000000);
    const float threshold = static_cast<float>(random.Next()) * 0.000001f;
    uint8_t* texel = target.pixels.Texel(x, y);
    for (int c = 0; c < 3; ++c) {
      const int current = texel[c];
      if (current == goals[c]) continue;
      int step = WholeStep(k, current, goals[c]);
      if (k - static_cast<float>(step) > threshold) ++step;
      texel[c] = MoveToward(current, goals[c], step);
    }
  });
}

void SmoothDab(const DabTarget& target, const DabBrush& brush, TexturePoint point) {
  const DabArea area = AreaOf(target, brush.record.size, point);
  const PaintRegion& r = target.region;
  const PaintPixels& pixels = target.pixels;
  const int jitter = static_cast<int>(std::floor(brush.record.size * 0.5f + 2.0f)) / 4 + 2;
  platform::RandRun random;
  EachTexelInCircle(area, [&](int x, int y, float d) {
    const float k = brush.falloff.At(d) * 0.25f;
    const int first = random.Next() % 100;
    const float threshold = static_cast<float>(first * (random.Next() % 100)) * 0.0001f;
    uint8_t* texel = pixels.Texel(x, y);
    for (int c : {texel_byte::kBlue, texel_byte::kGreen, texel_byte::kRed}) {
      const int a = random.Next() % jitter;
      const int b = random.Next() % jitter;
      const int sum = pixels.Texel(std::min(r.x1 - 1, x + a), y)[c] + pixels.Texel(std::max(r.x0, x - a), y)[c] +
                      pixels.Texel(x, std::max(r.y0, y - b))[c] + pixels.Texel(x, std::min(r.y1 - 1, y + b))[c];
      const int goal = (sum + 2) >> 2;
      const int current = texel[c];
      if (current == goal) continue;
      int step = WholeStep(k, current, goal);
      if (threshold < k) ++step;
      texel[c] = MoveToward(current, goal, step);
    }
  });
}

void FloodFill(const PaintPixels& pixels, const PaintRegion& region, PaintBytes colour) {
  for (int y = region.y0; y < region.y1; ++y) {
    for (int x = region.x0; x < region.x1; ++x) {
      uint8_t* texel = pixels.Texel(x, y);
      texel[texel_byte::kBlue] = colour.blue;
      texel[texel_byte::kGreen] = colour.green;
      texel[texel_byte::kRed] = colour.red;
    }
  }
}
