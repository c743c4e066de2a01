// The extractor object: given a document's path, hands out its thumbnail and its date stamp.
#pragma once

#include <atomic>
#include <string>

#include "platform/com/extract_image.h"

class KelpaFileExtractor final : public platform::IExtractImage2, public platform::IPersistFile {
 public:
  // A new extractor with one reference, seen through `iid`; E_NOINTERFACE when it has no such face.
  static platform::HResult Create(const platform::InterfaceId& iid, void** object);

  platform::HResult QueryInterface(const platform::InterfaceId& iid, void** object) override;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;

  platform::HResult GetLocation(platform::OleChar* pathBuffer, std::uint32_t pathBufferLength, std::uint32_t* priority,
                                const platform::Size* size, std::uint32_t colourDepth, std::uint32_t* flags) override;
  platform::HResult Extract(platform::BitmapHandle* bitmap) override;
  platform::HResult GetDateStamp(platform::FileTime* dateStamp) override;

  // Only Load does anything: the extractor reads files and never writes them.
  platform::HResult GetClassID(platform::ClassId* classId) override;
  platform::HResult IsDirty() override;
  platform::HResult Load(const platform::OleChar* fileName, std::uint32_t mode) override;
  platform::HResult Save(const platform::OleChar* fileName, bool remember) override;
  platform::HResult SaveCompleted(const platform::OleChar* fileName) override;
  platform::HResult GetCurFile(platform::OleChar** fileName) override;

 private:
  KelpaFileExtractor();
  ~KelpaFileExtractor();

  std::atomic<std::uint32_t> references_{1};
  platform::Size requestedSize_;
  std::string path_;  // UTF-8, as long as the caller's path
};
