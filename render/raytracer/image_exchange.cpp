// The hand-over of finished rows.
#include "render/raytracer/image_exchange.h"

#include <algorithm>

void ImageExchange::Publish(const RenderImage& image, int first, int end) {
  // Clamping turns a range like -3..2 into 0..2 and an end before first into an empty range.
  first = std::clamp(first, 0, image_.height);
  end = std::clamp(end, first, image_.height);
  if (first == end) return;
  const std::span<const uint32_t> rows = image.Rows(first, end);
  std::lock_guard lock(mutex_);
  // The rows' offset inside `image` gives where they land in the copy, so both images need the
  // same layout.
  std::ranges::copy(rows, image_.texels.begin() + static_cast<std::ptrdiff_t>(rows.data() - image.texels.data()));
  if (changedFirst_ == changedEnd_) {
    changedFirst_ = first;
    changedEnd_ = end;
  } else {
    // The merged span can cover rows that were not published: 0..2 and then 5..6 give 0..6, and
    // rows 2..4 are resent from the copy.
    changedFirst_ = std::min(changedFirst_, first);
    changedEnd_ = std::max(changedEnd_, end);
  }
}

Result<int> ImageExchange::CopyChangedRows(RaytraceCanvas& canvas) {
  std::lock_guard lock(mutex_);
  const int rows = changedEnd_ - changedFirst_;
  if (rows == 0) return 0;
  if (Status written = canvas.WriteRows(changedFirst_, image_.Rows(changedFirst_, changedEnd_)); !written)
    return written;
  // Cleared only once the canvas accepts the rows, so a failed write keeps the span for the next
  // call.
  changedFirst_ = changedEnd_ = 0;
  return rows;
}
