// The class object that makes extractors; alive as long as its callers hold it.
#pragma once

#include <atomic>

#include "platform/com/unknown.h"

class ExtractorClassFactory final : public platform::IClassFactory {
 public:
  // A new factory with one reference, seen through `iid`.
  static platform::HResult Create(const platform::InterfaceId& iid, void** object);

  platform::HResult QueryInterface(const platform::InterfaceId& iid, void** object) override;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  platform::HResult CreateInstance(platform::IUnknown* outer, const platform::InterfaceId& iid, void** object) override;
  platform::HResult LockServer(bool lock) override;

 private:
  ExtractorClassFactory();
  ~ExtractorClassFactory();

  std::atomic<std::uint32_t> references_{1};
};
