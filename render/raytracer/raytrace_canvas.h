// What the raytracer renders into, and the active paint map's texture as such a canvas.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/gfx/device.h"
#include "platform/status.h"

// A 32-bit map: read once before a render job, then written row by row on the main thread as the job
// finishes rows.
class RaytraceCanvas {
 public:
  virtual ~RaytraceCanvas() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Every texel as it stands, row after row (Width() times Height() of them).
  virtual bool Read(std::span<uint32_t> texels) = 0;
  // Rows from `first` on, texels.size() / Width() of them; or why they could not be written.
  virtual Status WriteRows(int first, std::span<const uint32_t> texels) = 0;
};

// The top level of a texture of 32-bit texels, locked for each read and write only.
class TextureCanvas : public RaytraceCanvas {
 public:
  // The texture must outlive the canvas. Ready only for a 32-bit top level with texels.
  explicit TextureCanvas(platform::Texture& texture);

  bool IsReady() const { return width_ > 0 && height_ > 0; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool Read(std::span<uint32_t> texels) override;
  Status WriteRows(int first, std::span<const uint32_t> texels) override;

 private:
  platform::Texture& texture_;
  int width_ = 0;
  int height_ = 0;
};
