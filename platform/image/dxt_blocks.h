// Decodes the 4x4 blocks of the DXT1 to DXT5 compressed formats into A8R8G8B8 texels.
#pragma once

#include <cstdint>

namespace platform {

// Each writes 16 texels, row by row, into `out`; DXT2 and DXT4 decode as DXT3 and DXT5 (alpha kept premultiplied).
void DecodeDxt1Block(const std::uint8_t* block, std::uint32_t out[16]);
void DecodeDxt3Block(const std::uint8_t* block, std::uint32_t out[16]);
void DecodeDxt5Block(const std::uint8_t* block, std::uint32_t out[16]);

}  // namespace platform
