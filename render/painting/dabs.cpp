// Paint and smooth dabs over the brush's bounding square, clipped to the paint region.
#include "render/painting/dabs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "modelling/painting/texel_lanes.h"
#include "platform/math/run_time_rand.h"
#include "platform/math/wide_lanes.h"

namespace {

// A texel's bytes as one little-endian word: blue, green and red from the low end, then alpha.
static_assert(std::endian::native == std::endian::little);
constexpr uint32_t kAlphaBits = 0xFF000000u;
constexpr int kShifts[3] = {8 * texel_byte::kBlue, 8 * texel_byte::kGreen, 8 * texel_byte::kRed};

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

// A row of the dab's circle: the distance squared of each texel from the centre, as a fraction of the radius.
struct CircleRow {
  float cx, inverse, rowTerm;

  float DistanceSquared(int x) const {
    const float dx = (static_cast<float>(x) - cx) * inverse;
    return dx * dx + rowTerm;
  }
  bool Inside(int x) const { return DistanceSquared(x) < 1.0f; }
};

CircleRow RowOf(const DabArea& area, int y) {
  const float inverse = 1.0f / area.radius;
  const float dy = (static_cast<float>(y) - area.cy) * inverse;
  return {area.cx, inverse, dy * dy};
}

// Texels begin <= x < end of a row.
struct Run {
  int begin = 0, end = 0;
};

// The texels of the area's row inside the circle. Along a row the rounded distance never grows towards the
// centre and never shrinks away from it, so they are one run, and only texels near where the circle crosses
// the row need testing to find its ends.
Run RunInCircle(const DabArea& area, const CircleRow& row) {
  const int x0 = area.x0, x1 = area.x1;
  if (x0 >= x1) return {};
  // The crossings as the unrounded circle has them: a guess the tests correct, clamped to the area before it
  // becomes an int.
  const float half = std::sqrt(std::max(0.0f, 1.0f - row.rowTerm)) * std::fabs(area.radius);
  const float low = static_cast<float>(x0), high = static_cast<float>(x1);
  Run run{static_cast<int>(std::ceil(std::clamp(area.cx - half, low, high))),
          static_cast<int>(std::floor(std::clamp(area.cx + half, low - 1, high - 1))) + 1};
  if (!(run.begin < run.end && row.Inside(run.begin) && row.Inside(run.end - 1))) {
    // The guess missed the run: start again from a texel nearest the centre, which it holds if it is not empty.
    const int below = static_cast<int>(std::floor(area.cx));
    int seed = std::clamp(below, x0, x1 - 1);
    if (!row.Inside(seed)) seed = std::clamp(below + 1, x0, x1 - 1);
    if (!row.Inside(seed)) return {};
    run = {seed, seed + 1};
  }
  while (run.begin > x0 && row.Inside(run.begin - 1)) --run.begin;
  while (run.end < x1 && row.Inside(run.end)) ++run.end;
  return run;
}

// The per-texel passes run over whole blocks of lanes.
constexpr int kBlock = lanes::kCount;

int WholeBlocks(int count) { return (count + kBlock - 1) / kBlock * kBlock; }

// Lanes where x is inside the circle on their rows.
inline void InsideMask(const lanes::Ints& x, const lanes::Floats& rowTerm, const DabArea& area, float inverse,
                       lanes::Ints& inside) {
  const lanes::Floats dx = (__builtin_convertvector(x, lanes::Floats) - area.cx) * inverse;
  inside = dx * dx + rowTerm < 1.0f;
}

// The runs of the area's rows y <= row < y + lanes::kCount, side by side: each lane guesses its run from where
// the unrounded circle crosses its row and keeps it when the tests of CircleRow prove that exactly the run's
// texels are inside. A lane whose guess fails is left to RunInCircle.
KELPA_WIDE_LANES void GuessRuns(const DabArea& area, int y, int* begins, int* ends, int* proven) {
  using lanes::Floats, lanes::Ints;
  const float inverse = 1.0f / area.radius;
  const Floats dy = (__builtin_convertvector(lanes::kIndex + y, Floats) - area.cy) * inverse;
  const Floats rowTerm = dy * dy;
  Floats half = 1.0f - rowTerm;
  half = half > 0.0f ? half : Floats{};
  for (int i = 0; i < lanes::kCount; ++i) half[i] = std::sqrt(half[i]);
  half *= std::fabs(area.radius);
  // Clamped to the area first, so no value is too large for an int.
  const Floats low = Floats{} + static_cast<float>(area.x0), high = Floats{} + static_cast<float>(area.x1);
  Floats left = area.cx - half, right = area.cx + half;
  left = left > low ? left : low;
  left = left < high ? left : high;
  right = right > low - 1.0f ? right : low - 1.0f;
  right = right < high - 1.0f ? right : high - 1.0f;
  Ints begin = __builtin_convertvector(left, Ints), end = __builtin_convertvector(right, Ints);
  begin -= __builtin_convertvector(begin, Floats) < left;     // ceil: a true comparison is -1
  end += (__builtin_convertvector(end, Floats) > right) + 1;  // floor + 1
  Ints first, last, before, after;
  InsideMask(begin, rowTerm, area, inverse, first);
  InsideMask(end - 1, rowTerm, area, inverse, last);
  InsideMask(begin - 1, rowTerm, area, inverse, before);
  InsideMask(end, rowTerm, area, inverse, after);
  const Ints holds = (begin < end) & first & last & ((begin == area.x0) | ~before) & ((end == area.x1) | ~after);
  std::memcpy(begins, &begin, sizeof begin);
  std::memcpy(ends, &end, sizeof end);
  std::memcpy(proven, &holds, sizeof holds);
}

// A row of a dab's texels inside its circle.
struct DabRow {
  CircleRow circle;
  int y = 0;
  Run run;
  int texel = 0;  // the index of its first texel among the dab's
};

// A dab's texels inside its circle, row by row, with their distances, falloff weights and random values one
// after another. The lists have a block of padding before and after, so a pass may run whole blocks from any
// texel; lanes outside a row's run read its neighbours' values or the padding.
class DabTexels {
 public:
  static constexpr int kPadding = kBlock;

  // Reused from dab to dab on each thread: a stroke lays thousands.
  static DabTexels& ForThisThread() {
    thread_local DabTexels texels;
    return texels;
  }

  // The texels of the area inside the circle; each draws that many random values.
  void Find(const DabArea& area, int drawsPerTexel) {
    rows_.clear();
    int count = 0;
    for (int y = area.y0; y < area.y1 && area.x0 < area.x1; y += lanes::kCount) {
      int begins[lanes::kCount], ends[lanes::kCount], proven[lanes::kCount];
      GuessRuns(area, y, begins, ends, proven);
      for (int i = 0; i < lanes::kCount && y + i < area.y1; ++i) {
        const CircleRow circle = RowOf(area, y + i);
        const Run run = proven[i] ? Run{begins[i], ends[i]} : RunInCircle(area, circle);
        if (run.begin == run.end) continue;
        rows_.push_back({circle, y + i, run, count});
        count += run.end - run.begin;
      }
    }
    count_ = count;
    draws_ = drawsPerTexel;
    const size_t padded = size_t(count + 2 * kPadding);
    distances_.resize(padded);
    weights_.resize(padded);
    // Random values are never negative, so every lane's threshold is 0 or more.
    randoms_.assign(padded * size_t(drawsPerTexel), 0);
  }

  std::span<const DabRow> Rows() const { return rows_; }
  int Count() const { return count_; }
  // The lists from the dab's first texel on; its random values are drawsPerTexel a texel.
  float* Distances() { return distances_.data() + kPadding; }
  float* Weights() { return weights_.data() + kPadding; }
  int32_t* Randoms() { return randoms_.data() + kPadding * draws_; }

  // The copy a row too narrow for whole blocks of lanes is painted through.
  uint8_t* Copy(const uint8_t* texels, int count) {
    copy_.resize(size_t(WholeBlocks(count)) * 4);
    std::memcpy(copy_.data(), texels, size_t(count) * 4);
    return copy_.data();
  }
  void CopyBack(uint8_t* texels, int count) const { std::memcpy(texels, copy_.data(), size_t(count) * 4); }

 private:
  std::vector<DabRow> rows_;
  int count_ = 0, draws_ = 1;
  std::vector<float> distances_, weights_;
  std::vector<int32_t> randoms_;
  std::vector<uint8_t> copy_;
};

// The distances of each row's texels from the centre, fractions of the radius. A row's last block reaches
// into the next row's texels, which that row then writes over.
KELPA_WIDE_LANES void RowDistances(std::span<const DabRow> rows, float* __restrict distances) {
  for (const DabRow& row : rows) {
    float* const to = distances + row.texel;
    const int lanes = WholeBlocks(row.run.end - row.run.begin);
    for (int i = 0; i < lanes; ++i) to[i] = std::sqrt(row.circle.DistanceSquared(row.run.begin + i));
  }
}

// The falloff weights of a dab's texels.
void Weigh(DabTexels& texels, const FalloffCurve& falloff) {
  RowDistances(texels.Rows(), texels.Distances());
  const size_t count = size_t(WholeBlocks(texels.Count()));
  falloff.AtEach(std::span(texels.Distances(), count), std::span(texels.Weights(), count));
}

// Moves the blue, green and red bytes of the dab's texels towards `goals`: by the whole part of
// k = |weight / 4| times the difference, plus one when k minus that exceeds the texel's threshold
// (random / 10^6). Each row runs whole blocks of lanes in place, starting before its run where the dab's
// square ends first, or through a copy where the square is too narrow; lanes outside the run take k = 0,
// which leaves their bytes as they are.
KELPA_WIDE_LANES void PaintRows(DabTexels& dab, const DabArea& area, const PaintPixels& pixels,
                                const std::array<int, 3>& goals) {
  using lanes::Floats, lanes::Ints, lanes::Words;
  // Values never reach a million, so the remainder the threshold takes is the value itself.
  static_assert(platform::kRandMax < 1000000);
  const Ints goal[3] = {Ints{} + goals[0], Ints{} + goals[1], Ints{} + goals[2]};
  for (const DabRow& row : dab.Rows()) {
    const int count = row.run.end - row.run.begin, lanes = WholeBlocks(count);
    const int start = std::min(row.run.begin, area.x1 - lanes);
    const bool inPlace = start >= area.x0;
    const int first = inPlace ? row.run.begin - start : 0, last = first + count;
    uint8_t* const texels = inPlace ? pixels.Texel(start, row.y) : dab.Copy(pixels.Texel(row.run.begin, row.y), count);
    const float* const weights = dab.Weights() + row.texel - first;
    const int32_t* const randoms = dab.Randoms() + row.texel - first;
    for (int i = 0; i < lanes; i += lanes::kCount) {
      Floats weight;
      Ints random;
      Words texel;
      std::memcpy(&weight, weights + i, sizeof weight);
      std::memcpy(&random, randoms + i, sizeof random);
      std::memcpy(&texel, texels + ptrdiff_t(i) * 4, sizeof texel);
      const Ints index = lanes::kIndex + i;
      const Ints magnitude = __builtin_bit_cast(Ints, weight * 0.25f) & 0x7FFFFFFF;  // |weight / 4|
      const Floats k = __builtin_bit_cast(Floats, (index >= first) & (index < last) & magnitude);
      const Floats threshold = __builtin_convertvector(random, Floats) * 0.000001f;
      Words moved = texel & kAlphaBits;
      for (int c = 0; c < 3; ++c) {
        const Ints current = __builtin_bit_cast(Ints, texel >> kShifts[c] & 0xFF);
        const Ints difference = current - goal[c];
        const Ints distance = difference < 0 ? -difference : difference;
        // |trunc(k (current - goal))| is the whole part of k |current - goal|: rounding keeps signs.
        Ints step = __builtin_convertvector(k * __builtin_convertvector(distance, Floats), Ints);
        step -= k - __builtin_convertvector(step, Floats) > threshold;  // a true comparison is -1
        const Ints move = step < distance ? step : distance;
        moved |= __builtin_bit_cast(Words, current < goal[c] ? current + move : current - move) << kShifts[c];
      }
      std::memcpy(texels + ptrdiff_t(i) * 4, &moved, sizeof moved);
    }
    if (!inPlace) dab.CopyBack(pixels.Texel(row.run.begin, row.y), count);
  }
}

// The random values a smoothed texel draws: two for its threshold, then two offsets for each of its blue,
// green and red bytes.
constexpr int kSmoothDraws = 8;

// value % divisor for random values by a multiplication: exact for values and divisors below 2^15, since the
// rounding error of the reciprocal times the value stays below one divisor's share.
class Remainders {
 public:
  explicit Remainders(int divisor)
      : divisor_(static_cast<uint32_t>(divisor)), reciprocal_((1ull << 32) / divisor_ + 1) {
    assert(divisor > 0 && divisor <= platform::kRandMax);
  }
  int Of(int32_t value) const {
    const auto quotient = static_cast<uint32_t>((static_cast<uint64_t>(value) * reciprocal_) >> 32);
    return static_cast<int>(static_cast<uint32_t>(value) - quotient * divisor_);
  }

 private:
  uint32_t divisor_;
  uint64_t reciprocal_;
};

// The smoothing of texels in place, each byte towards the rounded mean of four texels at random offsets
// along its row and column within the region; texels before it in the dab are already smoothed.
struct SmoothNeighbours {
  PaintPixels pixels;
  PaintRegion region;
  Remainders jitter;

  void SmoothRun(int x0, int y, int count, const float* weights, const int32_t* randoms) const {
    for (int i = 0; i < count; ++i, randoms += kSmoothDraws) {
      const int x = x0 + i;
      const float k = weights[i] * 0.25f;
      const float threshold = static_cast<float>((randoms[0] % 100) * (randoms[1] % 100)) * 0.0001f;
      uint8_t* texel = pixels.Texel(x, y);
      for (int c : {texel_byte::kBlue, texel_byte::kGreen, texel_byte::kRed}) {
        const int a = jitter.Of(randoms[2 + 2 * c]), b = jitter.Of(randoms[3 + 2 * c]);
        const int sum =
            pixels.Texel(std::min(region.x1 - 1, x + a), y)[c] + pixels.Texel(std::max(region.x0, x - a), y)[c] +
            pixels.Texel(x, std::max(region.y0, y - b))[c] + pixels.Texel(x, std::min(region.y1 - 1, y + b))[c];
        const int goal = (sum + 2) >> 2;
        const int current = texel[c];
        const int distance = std::abs(current - goal);
        const int step = static_cast<int>(std::fabs(k) * static_cast<float>(distance)) + (threshold < k ? 1 : 0);
        const int move = std::min(step, distance);
        texel[c] = static_cast<uint8_t>(current < goal ? current + move : current - move);
      }
    }
  }
};

}  // namespace

void PaintDab(const DabTarget& target, const DabBrush& brush, PaintBytes colour, TexturePoint point) {
  const DabArea area = AreaOf(target, brush.record.size, point);
  DabTexels& texels = DabTexels::ForThisThread();
  texels.Find(area, 1);
  {
    platform::RandRun random;
    random.Fill(std::span(texels.Randoms(), size_t(texels.Count())));
  }
  Weigh(texels, brush.falloff);
  PaintRows(texels, area, target.pixels, {colour.blue, colour.green, colour.red});
}

void SmoothDab(const DabTarget& target, const DabBrush& brush, TexturePoint point) {
  const DabArea area = AreaOf(target, brush.record.size, point);
  DabTexels& texels = DabTexels::ForThisThread();
  texels.Find(area, kSmoothDraws);
  {
    platform::RandRun random;
    random.Fill(std::span(texels.Randoms(), size_t(texels.Count() * kSmoothDraws)));
  }
  Weigh(texels, brush.falloff);
  const SmoothNeighbours neighbours{target.pixels, target.region,
                                    Remainders(static_cast<int>(std::floor(brush.record.size * 0.5f + 2.0f)) / 4 + 2)};
  for (const DabRow& row : texels.Rows())
    neighbours.SmoothRun(row.run.begin, row.y, row.run.end - row.run.begin, texels.Weights() + row.texel,
                         texels.Randoms() + size_t(row.texel) * kSmoothDraws);
}

bool DabReaches(const DabTarget& target, float size, TexturePoint point) {
  const DabArea area = AreaOf(target, size, point);
  for (int y = area.y0; y < area.y1; ++y)
    if (const Run run = RunInCircle(area, RowOf(area, y)); run.begin < run.end) return true;
  return false;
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
