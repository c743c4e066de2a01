// The shapes through which a file browser asks an in-process server for a document's preview.
#pragma once

#include <cstdint>

#include "platform/com/unknown.h"
#include "platform/com/wide_text.h"

namespace platform {

// The preview key of a file type names this interface.
inline constexpr InterfaceId IID_IExtractImage{
    0xBB2E617C, 0x0920, 0x11D1, {0x9A, 0x0B, 0x00, 0xC0, 0x4F, 0xC2, 0xD6, 0xC1}};
inline constexpr InterfaceId IID_IExtractImage2{
    0x953BB1EE, 0x93B4, 0x11D1, {0x98, 0xA3, 0x00, 0xC0, 0x4F, 0xB6, 0x87, 0xDA}};
inline constexpr InterfaceId IID_IPersist{0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr InterfaceId IID_IPersistFile{0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct Size {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};

// 100-nanosecond intervals since 1601-01-01 UTC, split into two 32-bit halves.
struct FileTime {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
};

// Seconds and nanoseconds since 1970-01-01 UTC as a FileTime.
FileTime FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);

// A picture handed across the server boundary: 32 bits per pixel (B, G, R, A bytes), rows top
// first, Width() * 4 bytes a row. The receiver owns it and calls Release once.
class Bitmap {
 public:
  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  virtual const std::uint8_t* Bits() const = 0;
  virtual void Release() = 0;

 protected:
  ~Bitmap() = default;
};

using BitmapHandle = Bitmap*;

// Flag bit of GetLocation: the caller may extract later, on another call.
inline constexpr std::uint32_t kExtractFlagAsync = 0x1;

class IExtractImage : public IUnknown {
 public:
  virtual HResult GetLocation(OleChar* pathBuffer, std::uint32_t pathBufferLength, std::uint32_t* priority,
                              const Size* size, std::uint32_t colourDepth, std::uint32_t* flags) = 0;
  virtual HResult Extract(BitmapHandle* bitmap) = 0;

 protected:
  ~IExtractImage() = default;
};

class IExtractImage2 : public IExtractImage {
 public:
  virtual HResult GetDateStamp(FileTime* dateStamp) = 0;

 protected:
  ~IExtractImage2() = default;
};

class IPersist : public IUnknown {
 public:
  virtual HResult GetClassID(ClassId* classId) = 0;

 protected:
  ~IPersist() = default;
};

class IPersistFile : public IPersist {
 public:
  virtual HResult IsDirty() = 0;
  virtual HResult Load(const OleChar* fileName, std::uint32_t mode) = 0;
  virtual HResult Save(const OleChar* fileName, bool remember) = 0;
  virtual HResult SaveCompleted(const OleChar* fileName) = 0;
  virtual HResult GetCurFile(OleChar** fileName) = 0;

 protected:
  ~IPersistFile() = default;
};

}  // namespace platform
