// Decodes DXT (block compression) blocks: two 5:6:5 end colours with 2-bit indices, plus alpha.
#include "platform/image/dxt_blocks.h"

#include "platform/image/channel_mask.h"

namespace platform {

namespace {

struct Rgb {
  std::uint32_t r, g, b;
};

Rgb Expand565(std::uint32_t c) {
  constexpr ChannelMask red(0xF800), green(0x07E0), blue(0x001F);
  return {red.Expand(c, 0), green.Expand(c, 0), blue.Expand(c, 0)};
}

// The colour half of a block; `allowTransparent` lets DXT1 use its three-colour mode.
void DecodeColours(const std::uint8_t* block, bool allowTransparent, std::uint32_t out[16]) {
  // The two end colours are little-endian 16-bit 5:6:5 values in bytes 0 to 3; they stay whole
  // integers here because the mode test below compares them as numbers.
  const std::uint32_t c0 = block[0] | block[1] << 8, c1 = block[2] | block[3] << 8;
  const Rgb a = Expand565(c0), b = Expand565(c1);
  std::uint32_t palette[4];
  palette[0] = PackArgb(255, a.r, a.g, a.b);
  palette[1] = PackArgb(255, b.r, b.g, b.b);
  // DXT1 with c0 <= c1 switches to three colours plus transparent black (palette[3] = 0, alpha 0).
  // DXT3 and DXT5 pass false, so they always get four opaque colours. For example, DXT1 with c0 =
  // 0x0000 and c1 = 0xFFFF gives the three-colour mode.
  if (c0 > c1 || !allowTransparent) {
    // These are the colours a third and two thirds of the way between the ends. A red of 0 to 255
    // gives 85 and 170.
    palette[2] = PackArgb(255, (2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3);
    palette[3] = PackArgb(255, (a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3);
  } else {
    palette[2] = PackArgb(255, (a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2);
    palette[3] = 0;
  }
  // block[7] is widened first, since shifting the int it would promote to by 24 cannot hold values
  // of 128 and above.
  const std::uint32_t indices = block[4] | block[5] << 8 | block[6] << 16 | std::uint32_t{block[7]} << 24;
  // Texel i takes bits 2i and 2i+1, so the top-left texel uses the lowest two bits and each byte
  // covers one row of four.
  for (int i = 0; i < 16; ++i) out[i] = palette[(indices >> (2 * i)) & 3];
}

// Only the top byte is replaced; the colour bits from DecodeColours are kept.
void SetAlpha(std::uint32_t& texel, std::uint32_t alpha) { texel = (texel & 0x00FFFFFFu) | alpha << 24; }

}  // namespace

void DecodeDxt1Block(const std::uint8_t* block, std::uint32_t out[16]) { DecodeColours(block, true, out); }

void DecodeDxt3Block(const std::uint8_t* block, std::uint32_t out[16]) {
  // DXT3 blocks hold 8 bytes of alpha before the 8 colour bytes.
  DecodeColours(block + 8, false, out);
  for (int i = 0; i < 16; ++i) {
    // Even texels take the low nibble of byte i/2, and odd texels take the high one.
    const std::uint32_t nibble = (block[i / 2] >> (4 * (i & 1))) & 15;
    // Multiplying by 17 spreads 0..15 evenly over 0..255, so 15 becomes 255 and 8 becomes 136.
    SetAlpha(out[i], nibble * 17);
  }
}

void DecodeDxt5Block(const std::uint8_t* block, std::uint32_t out[16]) {
  DecodeColours(block + 8, false, out);
  const std::uint32_t a0 = block[0], a1 = block[1];
  std::uint32_t alphas[8] = {a0, a1};
  // With a0 > a1 there are six steps between the ends. With a0 = 255 and a1 = 0, alphas[2] =
  // 6*255/7 = 218. Otherwise there are four steps, and the last two codes mean fully transparent
  // and fully opaque.
  if (a0 > a1) {
    for (std::uint32_t i = 1; i < 7; ++i) alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    for (std::uint32_t i = 1; i < 5; ++i) alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    alphas[6] = 0;
    alphas[7] = 255;
  }
  std::uint64_t indices = 0;
  // The sixteen 3-bit indices fill bytes 2 to 7. Gathering them into 64 bits lets an index that
  // spans two bytes be shifted out in one step.
  for (int i = 0; i < 6; ++i) indices |= std::uint64_t{block[2 + i]} << (8 * i);
  for (int i = 0; i < 16; ++i) SetAlpha(out[i], alphas[(indices >> (3 * i)) & 7]);
}

}  // namespace platform
