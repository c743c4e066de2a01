// The quick render, smoothing and adaptive render passes.
#include "render/raytracer/render_passes.h"

#include <algorithm>
#include <cstdio>

namespace {

// Each byte of the texels averaged on its own, sums shifted right.
uint32_t Average(std::initializer_list<uint32_t> texels) {
  // Callers pass two or four texels: four sums are divided by 4, two by 2, truncating, so bytes 10
  // and 13 average to 11.
  const int shift = texels.size() == 4 ? 2 : 1;
  uint32_t out = 0;
  for (int byte = 0; byte < 32; byte += 8) {
    uint32_t sum = 0;
    // Each byte is summed on its own (at most 4 × 255 = 1020), so no sum carries into its
    // neighbour's byte.
    for (const uint32_t texel : texels) sum += (texel >> byte) & 0xFF;
    out |= (sum >> shift) << byte;
  }
  return out;
}

// Widened so row × 100 cannot overflow an int.
int Percent(int row, int height) { return static_cast<int>(static_cast<long long>(row) * 100 / height); }

std::string ProgressText(int percent) { return "Progress: " + std::to_string(percent) + "/100"; }

}  // namespace

bool QuickRender(RenderImage& image, PixelSampler& sampler, PassProgress& progress) {
  progress.Report("Quick Render..", 0);
  const int w = image.width, h = image.height;
  int refreshed = 0;
  for (int y = 0; y < h; y += 2) {
    // The last block row may be one row high: with h = 5, y = 4 gives rowsEnd 5.
    const int rowsEnd = std::min(y + 2, h);
    for (int x = 0; x < w; x += 2) {
      if (progress.Cancelled()) {
        // On cancel the rows since the last refresh are published, up to the current block row,
        // which may be only partly written.
        progress.RowsWritten(refreshed, rowsEnd);
        return false;
      }
      // Coordinates run from 0 to just under 1, taken at the block's top-left texel.
      const uint32_t texel = GreyTexel(sampler.Sample(static_cast<float>(x) / w, static_cast<float>(y) / h));
      for (int by = y; by < rowsEnd; ++by)
        for (int bx = x; bx < std::min(x + 2, w); ++bx) image.At(bx, by) = texel;
    }
    // y is always even, so this fires at y = 0, 8, 16, and publishes everything written since the
    // previous refresh.
    if (y % kRefreshRows == 0) {
      progress.RowsWritten(refreshed, rowsEnd);
      refreshed = rowsEnd;
    }
    progress.Report(ProgressText(Percent(y, h)), Percent(y, h));
  }
  // Publishes the rows after the last refresh, through the image's end.
  progress.RowsWritten(refreshed, h);
  return true;
}

void Smooth(RenderImage& image, PassProgress& progress) {
  progress.Report("Smooth..", 0);
  const int w = image.width, h = image.height;
  // Clamped reads reuse the last row or column: with w = 5, at(6, y) reads at(4, y).
  const auto at = [&](int x, int y) { return image.At(std::min(x, w - 1), std::min(y, h - 1)); };
  // Between the samples of a sample row, and down to the next sample row.
  for (int y = 0; y < h; y += 2) {
    for (int x = 0; x < w; x += 2) {
      // Fills the odd column beside each sample, then the texel below the sample in the odd row.
      if (x + 1 < w) image.At(x + 1, y) = Average({at(x, y), at(x + 2, y)});
      if (y + 1 < h) image.At(x, y + 1) = Average({at(x, y), at(x, y + 2)});
    }
  }
  progress.RowsWritten(0, h);
  // Across the rows between.
  for (int y = 1; y < h; y += 2)
    for (int x = 0; x + 1 < w; x += 2) image.At(x + 1, y) = Average({at(x, y), at(x + 2, y)});
  // This second stage reads the odd rows' even columns, so it needs the first stage finished.
  progress.RowsWritten(0, h);
  // The samples themselves, from the four texels above and beside them.
  for (int y = 2; y < h; y += 2)
    for (int x = 2; x < w; x += 2)
      image.At(x, y) = Average({at(x - 1, y - 1), at(x + 1, y - 1), at(x - 1, y), at(x + 1, y)});
  // The last stage replaces the samples with averages of texels written in the first two stages,
  // so it must run last; row 0 and column 0 keep their quick samples because its loops start at 2.
  progress.RowsWritten(0, h);
}

bool Render(RenderImage& image, PixelSampler& sampler, const AntiAliasing& antiAliasing, PassProgress& progress) {
  const int w = image.width, h = image.height;
  int refreshed = 0;
  // The last two rows and columns are skipped, since the rule reads one texel right and one below.
  for (int y = 0; y + 2 < h; ++y) {
    long long lineSamples = 0;
    for (int x = 0; x + 2 < w; ++x) {
      if (progress.Cancelled()) {
        progress.RowsWritten(refreshed, y + 1);
        return false;
      }
      // All four texels still hold smoothed values: only texels left of x on row y, and rows above
      // it, have been resampled yet.
      const SampleGrid n = antiAliasing.SamplesFor(Green(image.At(x, y)), Green(image.At(x + 1, y)),
                                                   Green(image.At(x + 1, y + 1)), Green(image.At(x, y + 1)));
      // With adaptive sampling and four equal greens the count is 0; the smoothed texel is kept
      // and a division by zero is avoided.
      if (n.Count() == 0) continue;
      long long sum = 0;
      for (int t = 0; t < n.rows; ++t)
        for (int s = 0; s < n.columns; ++s)
          sum += sampler.Sample((x + static_cast<float>(s) / n.columns) / w, (y + static_cast<float>(t) / n.rows) / h);
      // The mean is truncated and capped, because Shade can exceed 255: samples 300 and 100 give
      // 200.
      image.At(x, y) = GreyTexel(static_cast<int>(std::min<long long>(sum / n.Count(), 255)));
      lineSamples += n.Count();
    }
    if (y % kRefreshRows == 0) {
      // Row y is now final, so publishing stops at y + 1.
      progress.RowsWritten(refreshed, y + 1);
      refreshed = y + 1;
    }
    const int percent = Percent(y, h);
    progress.Report(ProgressText(percent) + "     Line Samples: " + std::to_string(lineSamples), percent);
  }
  // Covers the rows after the last refresh, the two unresampled rows among them.
  progress.RowsWritten(refreshed, h);
  return true;
}
