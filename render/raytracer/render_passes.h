// The raytracer's passes over its image: a quick render of one sample per 2 by 2 block, the smoothing that
// fills the texels between the quick samples, and the render that resamples each texel by the adaptive rule.
// Every pass walks the rows from the top.
#pragma once

#include <string>

#include "render/raytracer/pixel_sampler.h"
#include "render/raytracer/render_image.h"
#include "render/raytracer/sample_grid.h"

// What a pass tells its job as it goes.
class PassProgress {
 public:
  // Polled before every texel; a pass stops at once when it answers true.
  virtual bool Cancelled() = 0;
  virtual void Report(const std::string& text, int position) = 0;
  // Rows first .. end - 1 are written as far as the pass goes.
  virtual void RowsWritten(int first, int end) = 0;

 protected:
  ~PassProgress() = default;
};

// Rows after which the passes refresh the image: 0, 8, 16, ...
inline constexpr int kRefreshRows = 8;

// One sample per 2 by 2 block, at the block's top-left texel, written to the block's texels inside the image.
// "Quick Render..", then "Progress: k/100" after each row of blocks. False when cancelled.
bool QuickRender(RenderImage& image, PixelSampler& sampler, PassProgress& progress);

// Fills the texels between the quick samples with averages of their neighbours, each byte on its own; reads
// beyond the last row or column take the last one instead. Runs in full.
void Smooth(RenderImage& image, PassProgress& progress);

// Resamples every texel but those of the last two rows and columns on the grid the adaptive rule gives it;
// "Progress: k/100     Line Samples: n" after each row. False when cancelled.
bool Render(RenderImage& image, PixelSampler& sampler, const AntiAliasing& antiAliasing, PassProgress& progress);
