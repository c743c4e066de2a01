// The module's class table and lock counts.
#include "thumbnail/server/kelpa_thumb_wiz_app.h"

#include <dlfcn.h>

#include "platform/com/extractor_class_id.h"
#include "thumbnail/server/extractor_class_factory.h"
#include "thumbnail/server/registry_script.h"

using namespace platform;

// The function-local static is built on the first call and shared by every export, factory and
// object after that.
KelpaThumbWizApp& TheThumbWizApp() {
  static KelpaThumbWizApp app;
  return app;
}

HResult KelpaThumbWizApp::GetClassObject(const ClassId& classId, const InterfaceId& iid, void** object) {
  // The out pointer is cleared before the class check, so every failing call leaves the caller a
  // null pointer rather than a stale one.
  if (!object) return E_POINTER;
  *object = nullptr;
  if (classId != kKelpaFileExtractorClassId) return CLASS_E_CLASSNOTAVAILABLE;
  // Only the extractor's class id is served; the factory's Create decides whether `iid` is
  // supported.
  return ExtractorClassFactory::Create(iid, object);
}

// objects_ comes from Lock and Unlock, serverLocks_ from LockServer and UnlockServer, and both
// must be zero.
HResult KelpaThumbWizApp::CanUnloadNow() const { return objects_ == 0 && serverLocks_ == 0 ? S_OK : S_FALSE; }

HResult KelpaThumbWizApp::RegisterServer() const {
  const std::filesystem::path module = ModulePath();
  // An empty path means dladdr found nothing, and the InprocServer32 value would then be empty.
  if (module.empty()) return E_UNEXPECTED;
  return thumbnail::RegisterScript(thumbnail::ExtractorRegistryScript(module.string()));
}

HResult KelpaThumbWizApp::UnregisterServer() const {
  // Removal goes by key paths alone, so the module path written into the values plays no part
  // here.
  return thumbnail::UnregisterScript(thumbnail::ExtractorRegistryScript(ModulePath().string()));
}

HResult KelpaThumbWizApp::LockServer() {
  ++serverLocks_;
  return S_OK;
}

HResult KelpaThumbWizApp::UnlockServer() {
  // The count is decremented only while it is positive: a failed compare_exchange_weak reloads
  // `held` with the current value and the check runs again. If two unlocks race at 1, one stores 0
  // and the other reloads 0 and gets E_UNEXPECTED.
  long held = serverLocks_;
  do {
    if (held <= 0) return E_UNEXPECTED;
  } while (!serverLocks_.compare_exchange_weak(held, held - 1));
  return S_OK;
}

std::filesystem::path KelpaThumbWizApp::ModulePath() {
  Dl_info info{};
  // Looking up the address of a function in this library gives the file this library was loaded
  // from, not the host executable.
  if (dladdr(reinterpret_cast<void*>(&TheThumbWizApp), &info) == 0 || !info.dli_fname) return {};
  std::error_code error;
  std::filesystem::path path = std::filesystem::canonical(info.dli_fname, error);
  // When canonical fails, the name as dladdr reported it is used.
  return error ? std::filesystem::path(info.dli_fname) : path;
}
