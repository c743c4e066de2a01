// The thumbnail library loaded at run time, as a file browser loads it, with its exports looked up.
#pragma once

#include "thumbnail/server/thumb_wiz_exports.h"

namespace testdoc {

class LoadedThumbLibrary {
 public:
  LoadedThumbLibrary();
  ~LoadedThumbLibrary();
  LoadedThumbLibrary(const LoadedThumbLibrary&) = delete;
  LoadedThumbLibrary& operator=(const LoadedThumbLibrary&) = delete;

  // Empty when the library could not be loaded; then Error() says why.
  bool Loaded() const { return handle_ != nullptr; }
  const char* Error() const { return error_; }

  DllCanUnloadNowFunction canUnloadNow = nullptr;
  DllGetClassObjectFunction getClassObject = nullptr;
  DllRegistrationFunction registerServer = nullptr;
  DllRegistrationFunction unregisterServer = nullptr;

 private:
  void* handle_ = nullptr;
  const char* error_ = "";
};

}  // namespace testdoc
