// Where the render job hands finished rows to the main thread: a copy of the image under a lock, and the
// span of rows changed since the main thread last took them.
#pragma once

#include <mutex>

#include "render/raytracer/raytrace_canvas.h"
#include "render/raytracer/render_image.h"

class ImageExchange {
 public:
  // Starts from the image as it stands, nothing changed.
  explicit ImageExchange(const RenderImage& start) : image_(start) {}

  // On the job's thread: copies rows first .. end - 1 of `image` (the same size as the start).
  void Publish(const RenderImage& image, int first, int end);
  // On the main thread: writes the rows changed since the last call into the canvas; how many, or why the
  // canvas did not take them (they stay changed).
  Result<int> CopyChangedRows(RaytraceCanvas& canvas);

 private:
  std::mutex mutex_;
  RenderImage image_;
  int changedFirst_ = 0;
  int changedEnd_ = 0;
};
