// Rewriting older flat documents at the byte level, for readers that must take either order of the
// surface chunks writers used.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace test_support {

// The flat bytes with each multi-curve item's surface chunks in the other order the format allows:
// properties, name, then textures with their colours ("OBJPROPR", "OBJTNAME", "TEXTURES", "CRCOLOUR").
template <typename Byte>
std::vector<Byte> SurfaceChunksReordered(const std::vector<Byte>& flat) {
  auto find = [&](const char* tag, size_t from) {
    const auto* begin = reinterpret_cast<const Byte*>(tag);
    return static_cast<size_t>(std::search(flat.begin() + static_cast<long>(from), flat.end(), begin, begin + 8) -
                               flat.begin());
  };
  auto copy = [&](std::vector<Byte>& out, size_t from, size_t to) {
    out.insert(out.end(), flat.begin() + static_cast<long>(from), flat.begin() + static_cast<long>(to));
  };
  std::vector<Byte> out;
  size_t copied = 0;
  for (size_t textures = find("TEXTURES", 0); textures < flat.size(); textures = find("TEXTURES", textures + 8)) {
    const size_t properties = find("OBJPROPR", textures), name = find("OBJTNAME", properties);
    const size_t records = find("EDTCURVE", name);
    copy(out, copied, textures);
    copy(out, properties, records);
    copy(out, textures, properties);
    copied = records;
  }
  copy(out, copied, flat.size());
  return out;
}

}  // namespace test_support
