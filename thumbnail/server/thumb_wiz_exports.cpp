// The library's exported entry points; no exception leaves through them.
#include "thumbnail/server/thumb_wiz_exports.h"

#include "thumbnail/server/kelpa_thumb_wiz_app.h"

using namespace platform;

namespace {

// Any exception becomes a result code: bad_alloc gives E_OUTOFMEMORY and everything else gives
// E_FAIL.
template <class Call>
HResult Guarded(Call&& call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace

// This only reads two atomics, so it is not wrapped.
HResult DllCanUnloadNow() { return TheThumbWizApp().CanUnloadNow(); }

HResult DllGetClassObject(const ClassId& classId, const InterfaceId& iid, void** object) {
  return Guarded([&] { return TheThumbWizApp().GetClassObject(classId, iid, object); });
}

HResult DllRegisterServer() {
  return Guarded([] { return TheThumbWizApp().RegisterServer(); });
}

HResult DllUnregisterServer() {
  return Guarded([] { return TheThumbWizApp().UnregisterServer(); });
}
