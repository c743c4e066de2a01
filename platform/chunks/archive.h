// Typed little-endian reading and writing of a body through a 4096-byte buffer on a File.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/files/file.h"
#include "platform/files/little_endian.h"
#include "platform/geometry/vec3.h"

// Opened on a File at its current position, in store or load mode. Store mode collects bytes and writes
// them in blocks; Close() writes the rest, so the file position is then the exact end of what was stored.
// Load mode reads ahead in blocks, never past the File's Length(); every read that finds too few bytes
// throws ArchiveError (Kind::EndOfFile), so a reader bounded by a FileWindow cannot run into what follows.
class Archive {
 public:
  enum class Mode { Store, Load };
  static constexpr size_t kBufferSize = 4096;

  Archive(File& file, Mode mode);
  // Writes any stored bytes still buffered; errors here are lost, so call Close() on the normal path.
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Store mode: writes what is buffered. Load mode: leaves the file where the read-ahead stopped.
  void Close();
  bool IsLoading() const { return mode_ == Mode::Load; }

  void WriteU8(uint8_t value) { PutWord(value); }
  void WriteU16(uint16_t value) { PutWord(value); }
  void WriteU32(uint32_t value) { PutWord(value); }
  void WriteI32(int32_t value) { PutWord(static_cast<uint32_t>(value)); }
  void WriteF32(float value) { PutWord(std::bit_cast<uint32_t>(value)); }
  void WriteBytes(std::span<const std::byte> bytes);
  // Length byte; 0xFF then a 16-bit length; 0xFF, 0xFFFF then a 32-bit length; then the bytes.
  void WriteString(std::string_view text);
  void WriteVec3(const Vec3& v);
  void WriteIntPair(int32_t first, int32_t second);
  // Runs of words, as the single writes would store them one after the other; on a little-endian host
  // in one copy.
  void WriteF32s(std::span<const float> values) { PutWords(values); }
  void WriteI32s(std::span<const int32_t> values) { PutWords(values); }
  void WriteVec3s(std::span<const Vec3> values);

  uint8_t ReadU8() { return TakeWord<uint8_t>(); }
  uint16_t ReadU16() { return TakeWord<uint16_t>(); }
  uint32_t ReadU32() { return TakeWord<uint32_t>(); }
  int32_t ReadI32() { return static_cast<int32_t>(TakeWord<uint32_t>()); }
  // Throws ArchiveError (Kind::BadFormat) for NaN or infinity: no such value from a file reaches the model.
  float ReadF32() {
    const float value = std::bit_cast<float>(TakeWord<uint32_t>());
    if (!std::isfinite(value)) ThrowNotFinite();
    return value;
  }
  void ReadBytes(std::span<std::byte> bytes);
  std::string ReadString();
  Vec3 ReadVec3();
  std::pair<int32_t, int32_t> ReadIntPair();
  // Runs of words written by the calls above; the float runs refuse NaN and infinity as ReadF32 does,
  // leaving what was read so far in `values`.
  void ReadF32s(std::span<float> values);
  void ReadI32s(std::span<int32_t> values) { TakeWords(values); }
  void ReadVec3s(std::span<Vec3> values);

  // Load mode: copies the next bytes without consuming them (at most kBufferSize); false when fewer remain.
  bool Peek(std::span<std::byte> out);

  // Load mode: the bytes still to be read before the end of the file or body.
  uint64_t Remaining() const;
  // Load mode: throws ArchiveError (Kind::BadFormat) naming `what` unless `count` items of `item_size`
  // bytes can still be read. Readers call it before they allocate or loop on a stored count.
  void ExpectAvailable(uint64_t count, uint64_t item_size, std::string_view what) const;

 private:
  // Small values are copied straight into or out of the buffer while it has room; everything else, mode
  // errors included, goes through Put and Take.
  template <typename T>
  void PutWord(T value) {
    if (writeLimit_ - writePos_ >= sizeof(T)) {
      StoreLittleEndian(value, buffer_.data() + writePos_);
      writePos_ += sizeof(T);
      return;
    }
    std::byte bytes[sizeof(T)];
    StoreLittleEndian(value, bytes);
    Put(bytes, sizeof(T));
  }
  template <typename T>
  T TakeWord() {
    std::byte bytes[sizeof(T)];
    const std::byte* from = readFrom_ + readPos_;
    if (readEnd_ - readPos_ >= sizeof(T)) {
      readPos_ += sizeof(T);
    } else {
      Take(bytes, sizeof(T));
      from = bytes;
    }
    return LoadLittleEndian<T>(from);
  }
  template <typename T>
  void PutWords(std::span<const T> values) {
    if constexpr (std::endian::native == std::endian::little) {
      Put(reinterpret_cast<const std::byte*>(values.data()), values.size_bytes());
    } else {
      for (T value : values) PutWord(value);
    }
  }
  template <typename T>
  void TakeWords(std::span<T> values) {
    if constexpr (std::endian::native == std::endian::little) {
      Take(reinterpret_cast<std::byte*>(values.data()), values.size_bytes());
    } else {
      for (T& value : values) value = std::bit_cast<T>(TakeWord<std::make_unsigned_t<T>>());
    }
  }
  [[noreturn]] static void ThrowNotFinite();
  void RequireMode(Mode mode) const;
  void Flush();
  void Refill();
  void Take(std::byte* out, size_t count);
  void Put(const std::byte* data, size_t count);

  File& file_;
  Mode mode_;
  bool closed_ = false;
  // Not zeroed: only bytes written or read into it are ever used, and an archive is made per body.
  std::array<std::byte, kBufferSize> buffer_;
  // Load: the bytes read ahead, in buffer_ or lent by a file held in memory (File::Borrow).
  const std::byte* readFrom_ = buffer_.data();
  size_t writePos_ = 0;    // store: bytes collected
  size_t writeLimit_ = 0;  // store and open: the buffer size; otherwise 0, so every write takes the slow path
  size_t readPos_ = 0;     // load: next unread byte
  size_t readEnd_ = 0;     // load: end of the bytes read ahead
};
