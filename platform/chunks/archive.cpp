// Typed little-endian reading and writing of a body through a 4096-byte buffer on a File.
#include "platform/chunks/archive.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/files/archive_error.h"
#include "platform/files/little_endian.h"

namespace {

// Reports how many bytes a read wanted and how many were actually left.
[[noreturn]] void ThrowShort(uint64_t wanted, uint64_t left) {
  throw ArchiveError(ArchiveError::Kind::EndOfFile, "unexpected end of data: " + std::to_string(wanted) +
                                                        " bytes wanted, " + std::to_string(left) + " left");
}

}  // namespace

Archive::Archive(File& file, Mode mode) : file_(file), mode_(mode) {
  // Only a storing archive gets a write limit; a loading one keeps 0.
  if (mode_ == Mode::Store) writeLimit_ = kBufferSize;
}

void Archive::ThrowNotFinite() { throw ArchiveError(ArchiveError::Kind::BadFormat, "stored number is not finite"); }

Archive::~Archive() {
  if (mode_ != Mode::Store || closed_) return;
  try {
    Flush();
  } catch (const ArchiveError&) {
    // Destructors must not throw; Close() reports this on the normal path.
  }
}

void Archive::Close() {
  if (closed_) return;
  // The flush comes before closed_ is set. If Flush throws, the archive stays open, and Close or
  // the destructor tries again.
  if (mode_ == Mode::Store) Flush();
  closed_ = true;
  writeLimit_ = 0;
  readPos_ = readEnd_ = 0;
}

void Archive::RequireMode(Mode mode) const {
  if (closed_) throw ArchiveError(ArchiveError::Kind::Io, "archive used after it was closed");
  if (mode != mode_)
    throw ArchiveError(ArchiveError::Kind::Io,
                       mode == Mode::Store ? "write to a loading archive" : "read from a storing archive");
}

void Archive::Flush() {
  if (writePos_ == 0) return;
  file_.Write(std::span(buffer_.data(), writePos_));
  // writePos_ is reset only after Write returns, so a failed write leaves the bytes buffered.
  writePos_ = 0;
}

void Archive::Put(const std::byte* data, size_t count) {
  RequireMode(Mode::Store);
  if (count == 0) return;  // an empty block may come with no storage at all
  // A block that does not fit empties the buffer first. Example: with 4000 bytes buffered, 200
  // more are flushed out and the 200 copied in; 5000 bytes are written straight to the file after
  // the flush.
  if (count > kBufferSize - writePos_) {
    Flush();
    if (count >= kBufferSize) {
      file_.Write(std::span(data, count));
      return;
    }
  }
  std::memcpy(buffer_.data() + writePos_, data, count);
  writePos_ += count;
}

void Archive::WriteBytes(std::span<const std::byte> bytes) { Put(bytes.data(), bytes.size()); }

void Archive::WriteString(std::string_view text) {
  const uint64_t length = text.size();
  if (length > UINT32_MAX) throw ArchiveError(ArchiveError::Kind::BadFormat, "string longer than 4 GiB");
  // The length prefix is one byte below 255. Up to 65534 it is 0xFF plus a u16, so 300 becomes FF
  // 2C 01. Anything longer is 0xFF, 0xFFFF and a u32. A length of exactly 255 already takes the
  // u16 form.
  if (length < 0xFF) {
    WriteU8(static_cast<uint8_t>(length));
  } else if (length < 0xFFFF) {
    WriteU8(0xFF);
    WriteU16(static_cast<uint16_t>(length));
  } else {
    WriteU8(0xFF);
    WriteU16(0xFFFF);
    WriteU32(static_cast<uint32_t>(length));
  }
  WriteBytes(std::as_bytes(std::span(text.data(), text.size())));
}

void Archive::WriteVec3(const Vec3& v) {
  WriteF32(v.x);
  WriteF32(v.y);
  WriteF32(v.z);
}

// Vec3 is three floats and nothing else, so a run of them is a run of floats.
static_assert(sizeof(Vec3) == 3 * sizeof(float) && std::is_standard_layout_v<Vec3>);

void Archive::WriteVec3s(std::span<const Vec3> values) {
  // Each Vec3 contributes three floats.
  WriteF32s(std::span(reinterpret_cast<const float*>(values.data()), values.size() * 3));
}

void Archive::ReadVec3s(std::span<Vec3> values) {
  ReadF32s(std::span(reinterpret_cast<float*>(values.data()), values.size() * 3));
}

void Archive::ReadF32s(std::span<float> values) {
  TakeWords(values);
  // The check runs after the whole run is read, so a non-finite value throws with its bytes
  // already consumed.
  for (float value : values)
    if (!std::isfinite(value)) ThrowNotFinite();
}

void Archive::WriteIntPair(int32_t first, int32_t second) {
  WriteI32(first);
  WriteI32(second);
}

void Archive::Refill() {
  readPos_ = 0;
  // Bytes already in memory are read where they are, not copied into the buffer first.
  const std::span<const std::byte> lent = file_.Borrow(kBufferSize);
  readFrom_ = lent.empty() ? buffer_.data() : lent.data();
  readEnd_ = lent.empty() ? file_.Read(std::span(buffer_.data(), kBufferSize)) : lent.size();
}

void Archive::Take(std::byte* out, size_t count) {
  RequireMode(Mode::Load);
  if (count == 0) return;
  const size_t buffered = readEnd_ - readPos_;
  if (count <= buffered) {
    std::memcpy(out, readFrom_ + readPos_, count);
    readPos_ += count;
    return;
  }
  // With nothing read ahead, a short read ahead below says the same: what it found is all that is left.
  const bool refillTells = buffered == 0 && count < kBufferSize;
  // count exceeds buffered here, so neither subtraction underflows. Example: 10 buffered, 100
  // wanted and 50 remaining gives 90 > 40, so it throws before copying anything.
  if (!refillTells && count - buffered > Remaining() - buffered) ThrowShort(count, Remaining());
  if (buffered > 0) std::memcpy(out, readFrom_ + readPos_, buffered);
  out += buffered;
  count -= buffered;
  readPos_ = readEnd_ = 0;
  // After the buffered part is used, a remainder of a full buffer or more skips the buffer.
  if (count >= kBufferSize) {
    // Large blocks go straight to their destination.
    const size_t got = file_.Read(std::span(out, count));
    if (got != count) ThrowShort(count, got);
    return;
  }
  Refill();
  if (readEnd_ < count) ThrowShort(count, readEnd_);
  std::memcpy(out, readFrom_, count);
  readPos_ = count;
}

void Archive::ReadBytes(std::span<std::byte> bytes) { Take(bytes.data(), bytes.size()); }

std::string Archive::ReadString() {
  uint64_t length = ReadU8();
  if (length == 0xFF) {
    length = ReadU16();
    if (length == 0xFFFF) length = ReadU32();
  }
  if (length <= readEnd_ - readPos_) {
    // Already read ahead: made straight from there.
    std::string text(reinterpret_cast<const char*>(readFrom_ + readPos_), static_cast<size_t>(length));
    readPos_ += static_cast<size_t>(length);
    return text;
  }
  // Checking first makes a corrupt length fail before its string is allocated.
  ExpectAvailable(length, 1, "string");
  std::string text(static_cast<size_t>(length), '\0');
  Take(reinterpret_cast<std::byte*>(text.data()), text.size());
  return text;
}

Vec3 Archive::ReadVec3() {
  const float x = ReadF32();
  const float y = ReadF32();
  const float z = ReadF32();
  return {x, y, z};
}

std::pair<int32_t, int32_t> Archive::ReadIntPair() {
  const int32_t first = ReadI32();
  // Naming the first read fixes the order, first value then second.
  return {first, ReadI32()};
}

bool Archive::Peek(std::span<std::byte> out) {
  RequireMode(Mode::Load);
  // Peek never advances readPos_. It fails on more than one buffer or more than Remaining reports.
  if (out.size() > kBufferSize || Remaining() < out.size()) return false;
  if (readEnd_ - readPos_ < out.size()) {
    // What is buffered moves to the front and the file is read on behind it.
    const size_t kept = readEnd_ - readPos_;
    // readFrom_ may point at borrowed file memory; the unread bytes are moved into buffer_ so the
    // read can continue behind them.
    std::memmove(buffer_.data(), readFrom_ + readPos_, kept);
    readFrom_ = buffer_.data();
    readPos_ = 0;
    readEnd_ = kept + file_.Read(std::span(buffer_.data() + kept, kBufferSize - kept));
    if (readEnd_ < out.size()) return false;
  }
  std::memcpy(out.data(), readFrom_ + readPos_, out.size());
  return true;
}

uint64_t Archive::Remaining() const {
  const uint64_t length = file_.Length();
  const uint64_t position = file_.Tell();
  // The count is the unread buffered bytes plus the file bytes past the position, clamped to 0 if
  // the position is beyond the end.
  return (readEnd_ - readPos_) + (length > position ? length - position : 0);
}

void Archive::ExpectAvailable(uint64_t count, uint64_t item_size, std::string_view what) const {
  RequireMode(Mode::Load);
  const uint64_t left = Remaining();
  // Dividing avoids overflow in count * item_size. Example: 1000 items of 12 bytes against 8000
  // left gives 8000 / 12 = 666, so it throws. An item_size of 0 never fails.
  if (item_size != 0 && count > left / item_size)
    throw ArchiveError(ArchiveError::Kind::BadFormat, "count " + std::to_string(count) + " of " + std::string(what) +
                                                          " needs " + std::to_string(item_size) + " bytes each, " +
                                                          std::to_string(left) + " bytes left");
}
