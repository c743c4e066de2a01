// Little-endian encoding of unsigned integers into and out of byte arrays.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

template <typename T>
void StoreLittleEndian(T value, std::byte* out) {
  // On a little-endian host the memory image already is the encoding; elsewhere bytes go lowest
  // first, so uint16_t 0x1234 stores 0x34 then 0x12.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &value, sizeof(T));
  } else {
    for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
  }
}

template <typename T>
T LoadLittleEndian(const std::byte* in) {
  T value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, in, sizeof(T));
  } else {
    for (size_t i = 0; i < sizeof(T); ++i)
      value |= static_cast<T>(static_cast<T>(std::to_integer<uint8_t>(in[i])) << (8 * i));
  }
  return value;
}
