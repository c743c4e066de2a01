// Writes level 0 of a texture as a BMP file without ever leaving a partial file in place of a good one.
#pragma once

#include <filesystem>

#include "platform/gfx/device.h"
#include "platform/status.h"

// 24-bit when every texel is opaque, else 32-bit, so no alpha is lost; the file appears only once it was
// written whole. Fails when the texture cannot be read or the file cannot be written.
Status WriteTextureBmp(platform::Texture& texture, const std::filesystem::path& path);

// The name a painted map is saved under: `name` up to its last "." followed by ".BMP" (".BMP" appended
// when the file part has no ".").
std::string BmpFileName(const std::string& name);
