// Text form of identifiers.
#include "platform/com/guid.h"

#include <cstdio>

namespace platform {

std::string ToRegistryText(const Guid& g) {
  char text[40];
  // The registry form is 38 characters, which fits the 40-byte buffer with its terminator.
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return text;
}

namespace {

// Accumulates base-16 digits of either case. Any other character, including a sign or a dash,
// fails. Callers pass at most 12 digits (48 bits), so the 64-bit value cannot overflow.
std::optional<std::uint64_t> ParseHexField(std::string_view text) {
  std::uint64_t value = 0;
  for (char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

}  // namespace

std::optional<Guid> ParseGuid(std::string_view text) {
  // Braces are dropped only when both are present on 38 characters. A single brace leaves a length
  // other than 36, which is rejected below.
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
    return std::nullopt;
  }
  // Each field is checked separately, so a dash anywhere other than the four checked positions
  // makes its field fail.
  auto d1 = ParseHexField(text.substr(0, 8));
  auto d2 = ParseHexField(text.substr(9, 4));
  auto d3 = ParseHexField(text.substr(14, 4));
  auto d4a = ParseHexField(text.substr(19, 4));
  auto d4b = ParseHexField(text.substr(24, 12));
  if (!d1 || !d2 || !d3 || !d4a || !d4b) return std::nullopt;
  Guid guid;
  guid.data1 = static_cast<std::uint32_t>(*d1);
  guid.data2 = static_cast<std::uint16_t>(*d2);
  guid.data3 = static_cast<std::uint16_t>(*d3);
  // The fourth group's four digits fill data4[0] and data4[1], high byte first.
  guid.data4[0] = static_cast<std::uint8_t>(*d4a >> 8);
  guid.data4[1] = static_cast<std::uint8_t>(*d4a);
  // The last twelve digits fill data4[2..7], most significant first: for 0x0A0B0C0D0E0F, i=0
  // shifts by 40 to give 0x0A and i=5 shifts by 0 to give 0x0F.
  for (int i = 0; i < 6; ++i) guid.data4[2 + i] = static_cast<std::uint8_t>(*d4b >> (8 * (5 - i)));
  return guid;
}

}  // namespace platform
