// Making extractors, and keeping the library loaded while callers ask it to.
#include "thumbnail/server/extractor_class_factory.h"

#include <new>

#include "thumbnail/server/kelpa_file_extractor.h"
#include "thumbnail/server/kelpa_thumb_wiz_app.h"

using namespace platform;

// The factory starts with one reference. QueryInterface adds the caller's, and Release drops the
// starting one. So on success the caller holds the only reference, and on failure the factory
// deletes itself.
HResult ExtractorClassFactory::Create(const InterfaceId& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  auto* factory = new (std::nothrow) ExtractorClassFactory();
  if (!factory) return E_OUTOFMEMORY;
  const HResult result = factory->QueryInterface(iid, object);
  factory->Release();
  return result;
}

// Each live factory holds a lock on the app, which the destructor gives back, so the library stays
// loaded while any factory exists.
ExtractorClassFactory::ExtractorClassFactory() { TheThumbWizApp().Lock(); }

ExtractorClassFactory::~ExtractorClassFactory() { TheThumbWizApp().Unlock(); }

HResult ExtractorClassFactory::QueryInterface(const InterfaceId& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid != IID_IUnknown && iid != IID_IClassFactory) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

std::uint32_t ExtractorClassFactory::AddRef() { return ++references_; }

std::uint32_t ExtractorClassFactory::Release() {
  const std::uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

HResult ExtractorClassFactory::CreateInstance(IUnknown* outer, const InterfaceId& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Aggregation is refused, since the extractor keeps its own reference count and answers
  // QueryInterface itself.
  if (outer) return CLASS_E_NOAGGREGATION;
  return KelpaFileExtractor::Create(iid, object);
}

HResult ExtractorClassFactory::LockServer(bool lock) {
  return lock ? TheThumbWizApp().LockServer() : TheThumbWizApp().UnlockServer();
}
