// 128-bit class and interface identifiers, compared by value and written in registry text form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  friend bool operator==(const Guid&, const Guid&) = default;
};

using ClassId = Guid;
using InterfaceId = Guid;

// "{BB2E617C-0920-11D1-9A0B-00C04FC2D6C1}": braces, upper-case hex, the registry's form.
std::string ToRegistryText(const Guid& guid);

// Reads the registry form, braces optional, hex digits of either case; empty when malformed.
std::optional<Guid> ParseGuid(std::string_view text);

}  // namespace platform
