// Loading the thumbnail library and finding its four exports.
#include "tests/thumbnail/loaded_library_fixture.h"

#include <dlfcn.h>

namespace testdoc {

namespace {

// The dlsym result is cast to the export's function-pointer type. It is null when the symbol is
// absent.
template <class Function>
Function Find(void* handle, const char* name) {
  return reinterpret_cast<Function>(dlsym(handle, name));
}

}  // namespace

// RTLD_NOW resolves every symbol at load time, so unresolved dependencies fail here. RTLD_LOCAL
// keeps the library's symbols out of the global namespace.
LoadedThumbLibrary::LoadedThumbLibrary() : handle_(dlopen(KELPA_THUMB_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) {
    // dlerror's message is kept as error_. Loaded() is then false.
    error_ = dlerror();
    return;
  }
  canUnloadNow = Find<DllCanUnloadNowFunction>(handle_, "DllCanUnloadNow");
  getClassObject = Find<DllGetClassObjectFunction>(handle_, "DllGetClassObject");
  registerServer = Find<DllRegistrationFunction>(handle_, "DllRegisterServer");
  unregisterServer = Find<DllRegistrationFunction>(handle_, "DllUnregisterServer");
  // A missing export leaves the library open, so Loaded() stays true. Callers must therefore also
  // check that Error() is empty.
  if (!canUnloadNow || !getClassObject || !registerServer || !unregisterServer) error_ = "an export is missing";
}

LoadedThumbLibrary::~LoadedThumbLibrary() {
  // The handle is closed only when dlopen succeeded, since a failed load leaves it null.
  if (handle_) dlclose(handle_);
}

}  // namespace testdoc
