// Small image files built byte by byte for the decoder tests and the fuzz seeds.
#include "tests/platform/image/image_fixture.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform::fixtures {

// Only the low 8 bits of v are kept. U16 and U32 are built on top of this low byte first, so
// U32(0x11223344) appends 44 33 22 11.
ByteWriter& ByteWriter::U8(std::uint32_t v) {
  bytes_.push_back(static_cast<std::uint8_t>(v));
  return *this;
}
ByteWriter& ByteWriter::U16(std::uint32_t v) { return U8(v).U8(v >> 8); }
ByteWriter& ByteWriter::U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
ByteWriter& ByteWriter::Append(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}
ByteWriter& ByteWriter::Zeros(std::size_t count) {
  bytes_.insert(bytes_.end(), count, 0);
  return *this;
}

// Each channel takes one base-3 digit of n = 7x + 13y: red the lowest digit, then green, then
// blue, and alpha the fourth digit when requested. For example x=1, y=0 gives n=7: red
// kLevels[1]=0x84, green kLevels[2]=0xFF, blue kLevels[0]=0x00.
Image TestPicture(std::uint32_t width, std::uint32_t height, bool withAlpha) {
  static constexpr std::uint32_t kLevels[3] = {0x00, 0x84, 0xFF};
  Image image = MakeImage(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t n = x * 7 + y * 13;
      const std::uint32_t a = withAlpha ? kLevels[(n / 27) % 3] : 0xFF;
      image.At(x, y) = a << 24 | kLevels[n % 3] << 16 | kLevels[(n / 3) % 3] << 8 | kLevels[(n / 9) % 3];
    }
  }
  return image;
}

// Rounds to the nearest of 2^bits - 1 steps and then back to 0..255. At 5 bits, 100 gives
// round(12.16)=12 and then round(98.7)=99, while 0x84 comes back as 0x84.
std::uint32_t Requantise(std::uint32_t value, int bits) {
  const double top = (1 << bits) - 1;
  const double q = std::round(value * top / 255.0);
  return static_cast<std::uint32_t>(std::round(q * 255.0 / top));
}

Bytes MakeBmp(const BmpSpec& spec) {
  // Core headers store three-byte palette entries and the others four. Masks follow the header
  // only when it is 40 bytes, because longer headers write them inside. With a 40-byte header,
  // three masks and no palette, the offset is 14+40+12=66.
  const std::uint32_t paletteEntry = spec.infoSize == 12 ? 3 : 4;
  const std::uint32_t masksBytes = spec.infoSize == 40 ? static_cast<std::uint32_t>(spec.masks.size() * 4) : 0;
  const std::uint32_t offset =
      14 + spec.infoSize + masksBytes + static_cast<std::uint32_t>(spec.palette.size()) * paletteEntry;
  ByteWriter w;
  w.U8('B').U8('M').U32(offset + static_cast<std::uint32_t>(spec.pixelData.size())).U32(0).U32(offset);
  w.U32(spec.infoSize);
  // The core header holds 16-bit sizes, so U16 keeps only the low half, and a negative height is
  // stored as its 16-bit two's complement.
  if (spec.infoSize == 12) {
    w.U16(static_cast<std::uint32_t>(spec.width))
        .U16(static_cast<std::uint32_t>(spec.height))
        .U16(1)
        .U16(spec.bitCount);
  } else {
    w.U32(static_cast<std::uint32_t>(spec.width))
        .U32(static_cast<std::uint32_t>(spec.height))
        .U16(1)
        .U16(spec.bitCount);
    w.U32(spec.compression).U32(static_cast<std::uint32_t>(spec.pixelData.size())).U32(2835).U32(2835);
    // The colour count written is the palette size, so a spec with no palette writes zero there.
    w.U32(static_cast<std::uint32_t>(spec.palette.size())).U32(0);
    if (spec.infoSize == 40) {
      for (std::uint32_t mask : spec.masks) w.U32(mask);
    } else {
      // The longer headers always carry four mask words, with zeros for any masks not given. The
      // header so far is 56 bytes (40 of fields and 16 of masks), so infoSize must be at least 56
      // for the zero padding.
      for (std::size_t i = 0; i < 4; ++i) w.U32(i < spec.masks.size() ? spec.masks[i] : 0);
      w.Zeros(spec.infoSize - 56);
    }
  }
  // Entries given as 0x00RRGGBB are written blue, green, red, with a zero fourth byte when entries
  // are four bytes.
  for (std::uint32_t colour : spec.palette) {
    w.U8(colour).U8(colour >> 8).U8(colour >> 16);
    if (paletteEntry == 4) w.U8(0);
  }
  w.Append(spec.pixelData);
  return w.bytes();
}

Bytes PackIndexRows(const std::vector<std::uint8_t>& indices, std::uint32_t width, std::uint32_t height, int bits,
                    bool bottomUp) {
  // Rounds each row's bits up to whole 32-bit words: width 5 at 4 bits is 20 bits and gives 4
  // bytes, while width 9 is 36 bits and gives 8.
  const std::size_t stride = ((std::size_t{width} * bits + 31) / 32) * 4;
  Bytes out(stride * height, 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint32_t fileRow = bottomUp ? height - 1 - y : y;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t bit = std::size_t{x} * bits;
      // Pixels fill each byte from its top bit. At 4 bits, x=0 shifts by 4 into the high nibble
      // and x=1 shifts by 0 into the low nibble. Indices are ORed in, so each must fit in `bits`
      // bits to leave its neighbours untouched.
      const int shift = 8 - bits - static_cast<int>(bit % 8);
      out[fileRow * stride + bit / 8] |= static_cast<std::uint8_t>(indices[y * width + x] << shift);
    }
  }
  return out;
}

namespace {

// The encoding follows the low three bits of imageType. Value 1 writes the blue byte as the map
// index, in 8 or 16 bits. Value 3 writes the red byte as the grey level, plus alpha at 16 bits.
// Anything else is true colour.
void PutTgaPixel(ByteWriter& w, const TgaSpec& spec, std::uint32_t p) {
  const std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  if ((spec.imageType & 7) == 1) {
    if (spec.pixelDepth == 8) {
      w.U8(b);
    } else {
      w.U16(b);
    }
  } else if ((spec.imageType & 7) == 3) {
    w.U8(r);
    if (spec.pixelDepth == 16) w.U8(a);
  } else if (spec.pixelDepth == 15 || spec.pixelDepth == 16) {
    // Each channel is rounded to 5 bits, and the top bit is set when alpha is at least 128. For
    // 0x84FF0084, red 0xFF gives 31, green 0 gives 0 and blue 0x84 gives (4092+127)/255=16. The
    // result is 0x8000|31<<10|0<<5|16 = 0xFC10.
    const std::uint32_t v =
        (a >= 128 ? 0x8000 : 0) | (r * 31 + 127) / 255 << 10 | (g * 31 + 127) / 255 << 5 | (b * 31 + 127) / 255;
    w.U16(v);
  } else {
    // 24- and 32-bit pixels are stored blue, green, red, then alpha.
    w.U8(b).U8(g).U8(r);
    if (spec.pixelDepth == 32) w.U8(a);
  }
}

// A default spec has imageType 2, so map entries use the true-colour encoding at mapDepth.
void PutMapEntry(ByteWriter& w, std::uint8_t depth, std::uint32_t p) {
  TgaSpec trueColour;
  trueColour.pixelDepth = depth;
  PutTgaPixel(w, trueColour, p);
}

}  // namespace

Bytes MakeTga(const TgaSpec& spec, const Image& image) {
  ByteWriter w;
  const bool mapped = (spec.imageType & 7) == 1;
  // The colour map type is 1 only for mapped images, and the entry depth is written as zero
  // otherwise. Width and height go through U16. The descriptor byte ORs alphaBits with 0x10 for
  // right-to-left and 0x20 for top-down.
  w.U8(static_cast<std::uint32_t>(spec.id.size())).U8(mapped ? 1 : 0).U8(spec.imageType);
  w.U16(spec.mapFirst).U16(static_cast<std::uint32_t>(spec.map.size())).U8(mapped ? spec.mapDepth : 0);
  w.U16(0).U16(0).U16(image.width).U16(image.height).U8(spec.pixelDepth);
  w.U8(spec.alphaBits | (spec.rightToLeft ? 0x10 : 0) | (spec.topDown ? 0x20 : 0));
  for (char c : spec.id) w.U8(static_cast<std::uint8_t>(c));
  for (std::uint32_t entry : spec.map) PutMapEntry(w, spec.mapDepth, entry);

  // Pixels in file order.
  std::vector<std::uint32_t> order;
  for (std::uint32_t row = 0; row < image.height; ++row) {
    // Rows start at the bottom unless topDown, and run right to left when rightToLeft, so `order`
    // lists pixels exactly as a reader meets them.
    const std::uint32_t y = spec.topDown ? row : image.height - 1 - row;
    for (std::uint32_t column = 0; column < image.width; ++column) {
      const std::uint32_t x = spec.rightToLeft ? image.width - 1 - column : column;
      order.push_back(image.At(x, y));
    }
  }
  // Bit 8 of imageType selects run-length packets.
  if (!(spec.imageType & 8)) {
    for (std::uint32_t p : order) PutTgaPixel(w, spec, p);
    return w.bytes();
  }
  // Run-length: runs of equal pixels as repeat packets, the rest as raw packets; packets may cross rows.
  for (std::size_t i = 0; i < order.size();) {
    // A repeat packet covers up to 128 equal pixels, with header 0x80 | (count - 1). Five equal
    // pixels give 0x84 and then one pixel.
    std::size_t run = 1;
    while (i + run < order.size() && run < 128 && order[i + run] == order[i]) ++run;
    if (run >= 2) {
      w.U8(0x80 | (run - 1));
      PutTgaPixel(w, spec, order[i]);
      i += run;
      continue;
    }
    // A raw packet grows until the next two pixels are equal, so they can open a repeat packet, or
    // until it reaches 128 pixels. For A B C C this writes raw 0x01 A B and then repeat 0x81 C.
    std::size_t raw = 1;
    while (i + raw < order.size() && raw < 128 &&
           !(i + raw + 1 < order.size() && order[i + raw] == order[i + raw + 1])) {
      ++raw;
    }
    w.U8(raw - 1);
    for (std::size_t k = 0; k < raw; ++k) PutTgaPixel(w, spec, order[i + k]);
    i += raw;
  }
  return w.bytes();
}

Bytes MakeDds(const DdsSpec& spec) {
  ByteWriter w;
  // The mip-count and depth flag bits are added only when those fields are non-zero.
  std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;
  if (spec.mipCount) flags |= 0x20000;
  if (spec.depth) flags |= 0x800000;
  // The 4-byte signature, the 124-byte header and its trailing words put the pixel data at byte
  // 128: 32 bytes here, 44 zero bytes, 32 of pixel format and 20 of caps.
  w.U32(0x20534444).U32(124).U32(flags).U32(spec.height).U32(spec.width).U32(0).U32(spec.depth).U32(spec.mipCount);
  w.Zeros(44);
  w.U32(32).U32(spec.pixelFlags).U32(spec.fourCc).U32(spec.bitCount);
  for (std::uint32_t mask : spec.masks) w.U32(mask);
  w.U32(0x1000).U32(spec.caps2).U32(0).U32(0).U32(0);
  w.Append(spec.data);
  return w.bytes();
}

namespace {

// Compresses rows of `components` bytes a pixel that `fillRow(y, row)` provides.
template <class FillRow>
Bytes CompressJpeg(std::uint32_t width, std::uint32_t height, int components, J_COLOR_SPACE space, bool progressive,
                   FillRow fillRow) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // libjpeg errors go to the standard error manager, whose error exit ends the program instead of
  // returning to this function.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg's memory destination allocates `buffer` with malloc and sets `size` when compression
  // finishes, so the copy is made only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = space;
  // jpeg_set_defaults reads in_color_space, so the image fields must be set first. Quality and
  // progression then override those defaults.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(std::size_t{width} * components);
  // fillRow receives next_scanline as the row index and fills one row of width × components bytes.
  while (info.next_scanline < info.image_height) {
    fillRow(info.next_scanline, row.data());
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  // The buffer came from malloc inside libjpeg, so it is released with free after its bytes are
  // copied.
  std::free(buffer);
  return out;
}

}  // namespace

Bytes MakeJpeg(const Image& image, bool greyscale, bool progressive) {
  return CompressJpeg(image.width, image.height, greyscale ? 1 : 3, greyscale ? JCS_GRAYSCALE : JCS_RGB, progressive,
                      [&](std::uint32_t y, std::uint8_t* row) {
                        for (std::uint32_t x = 0; x < image.width; ++x) {
                          const std::uint32_t p = image.At(x, y);
                          if (greyscale) {
                            row[x] = static_cast<std::uint8_t>(p >> 16);
                          } else {
                            row[x * 3] = static_cast<std::uint8_t>(p >> 16);
                            row[x * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
                            row[x * 3 + 2] = static_cast<std::uint8_t>(p);
                          }
                        }
                      });
}

Bytes MakeCmykJpeg(std::uint32_t width, std::uint32_t height, const std::array<std::uint8_t, 4>& stored) {
  // Every row is the same, so the row index is ignored.
  return CompressJpeg(width, height, 4, JCS_CMYK, false, [&](std::uint32_t, std::uint8_t* row) {
    for (std::uint32_t x = 0; x < width; ++x) std::copy(stored.begin(), stored.end(), row + x * 4);
  });
}

namespace {

void WriteToVector(png_structp png, png_bytep data, png_size_t count) {
  // libpng hands back the vector registered with png_set_write_fn, and each chunk of output is
  // appended to it.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// Appending to a vector needs no flushing.
void FlushNothing(png_structp) {}

}  // namespace

Bytes MakePng(const PngSpec& spec) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A fixture mistake makes libpng abort the test run, which is what a broken fixture deserves.
  png_set_write_fn(png, &out, WriteToVector, FlushNothing);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (std::uint32_t c : spec.palette) {
    palette.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_color_16 transparentColour{};
  // Palette images take the bytes as per-entry alphas. Other types read the first two bytes as a
  // big-endian grey level, so {0, 0x40} marks level 0x0040 transparent, and at least two bytes are
  // needed.
  if (!spec.transparency.empty()) {
    if (spec.colourType == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()), nullptr);
    } else {
      transparentColour.gray = static_cast<png_uint_16>(spec.transparency[0] << 8 | spec.transparency[1]);
      png_set_tRNS(png, info, nullptr, 0, &transparentColour);
    }
  }
  png_write_info(png, info);
  // The row size comes from dividing by height, so `rows` must hold exactly `height` equal rows.
  // For example, a 3×1 1-bit grey image needs one byte.
  const std::size_t stride = spec.rows.size() / spec.height;
  std::vector<png_bytep> rows;
  for (std::uint32_t y = 0; y < spec.height; ++y) rows.push_back(const_cast<png_bytep>(spec.rows.data() + y * stride));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace platform::fixtures
