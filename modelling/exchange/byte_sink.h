// A growing little-endian byte image of a binary export, whose earlier words can be patched once what
// they count is known.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/little_endian.h"

class ByteSink {
 public:
  size_t Size() const { return bytes_.size(); }
  const std::string& Bytes() const { return bytes_; }
  std::string Take() { return std::move(bytes_); }

  void U16(uint16_t value) { Put(value); }
  void U32(uint32_t value) { Put(value); }
  void F32(float value) { Put(std::bit_cast<uint32_t>(value)); }
  void Text(std::string_view text) { bytes_.append(text); }
  void PatchU32(size_t at, uint32_t value) { StoreLittleEndian(value, reinterpret_cast<std::byte*>(&bytes_[at])); }

 private:
  template <typename T>
  void Put(T value) {
    std::byte out[sizeof(T)];
    StoreLittleEndian(value, out);
    bytes_.append(reinterpret_cast<const char*>(out), sizeof(T));
  }

  std::string bytes_;
};
