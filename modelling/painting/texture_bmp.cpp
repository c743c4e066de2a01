// BMP files from locked texture pixels.
#include "modelling/painting/texture_bmp.h"

#include <span>

#include "platform/image/bmp_writer.h"

Status WriteTextureBmp(platform::Texture& texture, const std::filesystem::path& path) {
  platform::SurfaceDesc desc{};
  platform::LockedRect locked{};
  if (platform::Failed(texture.GetLevelDesc(0, &desc)) || desc.format != platform::Format::A8R8G8B8)
    return Status::Error("the map is not a 32-bit image");
  if (platform::Failed(texture.LockRect(0, &locked, nullptr, platform::Lock::ReadOnly)))
    return Status::Error("the map cannot be read");
  // The pitch is in bytes, and the view needs it in 32-bit texels: a pitch of 1040 gives a stride
  // of 260.
  const size_t pitch = static_cast<size_t>(locked.pitch) / 4;
  const platform::PixelView view{desc.width, desc.height, pitch,
                                 std::span(static_cast<const uint32_t*>(locked.bits), pitch * desc.height)};
  // The level stays locked while the file is written, and it is unlocked whatever the result.
  Status result = platform::WriteBmpFile(path, view, platform::BmpDepth::KeepAlpha);
  texture.UnlockRect(0);
  return result;
}

std::string BmpFileName(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  const size_t separator = name.find_last_of("/\\");
  // A dot that comes before the last separator belongs to a folder: "dir.v2/wood" becomes
  // "dir.v2/wood.BMP", "wood" becomes "wood.BMP", and "maps/wood.png" becomes "maps/wood.BMP".
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return name + ".BMP";
  return name.substr(0, dot) + ".BMP";
}
