// A texture's top level as the raytracer's canvas.
#include "render/raytracer/raytrace_canvas.h"

#include <algorithm>
#include <cstring>
#include <string>

TextureCanvas::TextureCanvas(platform::Texture& texture) : texture_(texture) {
  platform::SurfaceDesc desc;
  if (!platform::Succeeded(texture.GetLevelDesc(0, &desc))) return;
  // On a failed description or any other format, width_ and height_ are not set here; only these
  // two 32-bit formats are taken.
  if (desc.format != platform::Format::A8R8G8B8 && desc.format != platform::Format::X8R8G8B8) return;
  width_ = static_cast<int>(desc.width);
  height_ = static_cast<int>(desc.height);
}

bool TextureCanvas::Read(std::span<uint32_t> texels) {
  const size_t row = static_cast<size_t>(width_);
  // Only the whole level is read, so the span must hold exactly width by height texels.
  if (!IsReady() || texels.size() != row * static_cast<size_t>(height_)) return false;
  platform::LockedRect locked;
  if (!platform::Succeeded(texture_.LockRect(0, &locked, nullptr, platform::Lock::ReadOnly)) || !locked.bits)
    return false;
  const auto* bits = static_cast<const uint8_t*>(locked.bits);
  for (int y = 0; y < height_; ++y)
    std::memcpy(texels.data() + static_cast<size_t>(y) * row, bits + static_cast<size_t>(y) * locked.pitch, row * 4);
  texture_.UnlockRect(0);
  return true;
}

Status TextureCanvas::WriteRows(int first, std::span<const uint32_t> texels) {
  if (!IsReady()) return Status::Error("the map is no 32-bit map");
  const size_t row = static_cast<size_t>(width_);
  // Only whole rows are written: with width 256, 512 texels are two rows and 300 texels are
  // refused.
  if (texels.size() % row != 0)
    return Status::Error(std::to_string(texels.size()) + " texels are no whole rows of " + std::to_string(width_));
  const int count = static_cast<int>(texels.size() / row);
  // Built before the range check so that both later errors name the rows; first 10 with two rows
  // reads "rows 10 to 11".
  const std::string rows = "rows " + std::to_string(first) + " to " + std::to_string(first + count - 1);
  if (first < 0 || first + count > height_)
    return Status::Error(rows + " lie outside the map's " + std::to_string(height_) + " rows");
  platform::LockedRect locked;
  const platform::Rect rect{0, first, width_, first + count};
  // The lock covers just the target rows, so locked.bits points at row first and y counts from
  // there.
  if (!platform::Succeeded(texture_.LockRect(0, &locked, &rect, 0)) || !locked.bits)
    return Status::Error(rows + " of the map cannot be locked for writing");
  auto* bits = static_cast<uint8_t*>(locked.bits);
  for (int y = 0; y < count; ++y)
    std::memcpy(bits + static_cast<size_t>(y) * locked.pitch, texels.data() + static_cast<size_t>(y) * row, row * 4);
  texture_.UnlockRect(0);
  return Status::Ok();
}
