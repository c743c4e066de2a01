// Separable resampling with the Mitchell-Netravali cubic (Mitchell and Netravali, 1988).
#include "thumbnail/document/image_scaling.h"

#include <algorithm>
#include <cmath>

namespace thumbnail {

namespace {

// This is the Mitchell-Netravali kernel with B = C = 1/3, a piecewise cubic over |x| < 2 and zero
// beyond. At 0 it gives (6 - 2B) / 6 = 8/9, and at 1 both pieces give B / 6 = 1/18, so they join.
double Mitchell(double x) {
  constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
  x = std::abs(x);
  if (x < 1.0) {
    return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
  }
  if (x < 2.0) {
    return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0;
  }
  return 0.0;
}

// The source taps and their normalised weights for one output coordinate.
struct Taps {
  int first = 0;
  std::vector<double> weights;
};

// For each output coordinate it gives the span of source pixels that can reach it and their
// weights, which sum to 1. When shrinking, the kernel is stretched by the scale, so its support
// grows from 2 to 2 * scale source pixels. When enlarging it stays at 2.
std::vector<Taps> MakeTaps(int from, int to) {
  const double scale = static_cast<double>(from) / to;
  const double stretch = std::max(scale, 1.0);  // shrinking widens the filter
  const double support = 2.0 * stretch;
  std::vector<Taps> all(static_cast<std::size_t>(to));
  for (int o = 0; o < to; ++o) {
    // Output pixel centres are mapped into source coordinates. For example, 192 to 96 gives a
    // scale of 2, so output 0 centres at 0.5, between source pixels 0 and 1.
    const double centre = (o + 0.5) * scale - 0.5;
    // Taps beyond the edges are left out rather than repeating the edge pixel, which would
    // weigh it double.
    const int first = std::max(static_cast<int>(std::floor(centre - support)) + 1, 0);
    // Only taps strictly inside the support and inside the picture are kept. With centre 0.5 and
    // support 4, floor(-3.5) + 1 = -3 becomes 0 and ceil(4.5) - 1 = 4, giving taps 0 to 4.
    const int last = std::min(static_cast<int>(std::ceil(centre + support)) - 1, from - 1);
    Taps& taps = all[static_cast<std::size_t>(o)];
    taps.first = first;
    double sum = 0.0;
    for (int i = first; i <= last; ++i) {
      const double weight = Mitchell((i - centre) / stretch);
      taps.weights.push_back(weight);
      sum += weight;
    }
    // Dividing by the sum restores unit weight after edge taps were dropped, so a flat picture
    // stays flat up to its edges.
    for (double& weight : taps.weights) weight /= sum;
  }
  return all;
}

}  // namespace

// Zero or negative input gives a zero size. Otherwise the shorter side is rounded in proportion:
// 200 x 100 into 96 gives 96 x 48, and a 1000 x 1 strip gives 96 x 1 rather than 96 x 0.
PictureSize FitWithin(PictureSize size, int side) {
  if (size.width <= 0 || size.height <= 0 || side <= 0) return {};
  const int longer = std::max(size.width, size.height);
  const auto shorter = [&](int part) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(side) * part / longer)));
  };
  return size.width >= size.height ? PictureSize{side, shorter(size.height)} : PictureSize{shorter(size.width), side};
}

// Sizes that do not match the pixel count give an empty result rather than indexing past the span.
std::vector<std::uint8_t> ScaleImage(std::span<const std::uint8_t> pixels, PictureSize from, PictureSize to) {
  if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0 ||
      pixels.size() != static_cast<std::size_t>(from.width) * static_cast<std::size_t>(from.height) * 4) {
    return {};
  }
  const std::vector<Taps> columns = MakeTaps(from.width, to.width);
  const std::vector<Taps> rows = MakeTaps(from.height, to.height);

  // Rows first: from.height rows of to.width filtered pixels.
  std::vector<double> across(static_cast<std::size_t>(from.height) * to.width * 4);
  // `across` starts zeroed, which the accumulation into `out` relies on. It holds doubles, so
  // rounding happens only once, after the vertical pass.
  for (int y = 0; y < from.height; ++y) {
    for (int x = 0; x < to.width; ++x) {
      const Taps& taps = columns[static_cast<std::size_t>(x)];
      double* out = &across[(static_cast<std::size_t>(y) * to.width + x) * 4];
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const int sx = taps.first + static_cast<int>(k);
        const std::uint8_t* in = &pixels[(static_cast<std::size_t>(y) * from.width + sx) * 4];
        for (int c = 0; c < 4; ++c) out[c] += taps.weights[k] * in[c];
      }
    }
  }
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(to.width) * to.height * 4);
  for (int y = 0; y < to.height; ++y) {
    const Taps& taps = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < to.width; ++x) {
      double sum[4] = {};
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const int sy = taps.first + static_cast<int>(k);
        const double* in = &across[(static_cast<std::size_t>(sy) * to.width + x) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += taps.weights[k] * in[c];
      }
      std::uint8_t* out = &scaled[(static_cast<std::size_t>(y) * to.width + x) * 4];
      // Cubic weights go negative, so sums can fall below 0 or rise above 255 near sharp edges.
      // They are rounded and clamped to a byte.
      for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
    }
  }
  return scaled;
}

}  // namespace thumbnail
