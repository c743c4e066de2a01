// The library's application object: the module's class table and lock count over the document side.
#pragma once

#include <atomic>
#include <filesystem>

#include "platform/com/unknown.h"
#include "thumbnail/server/extract_image_app.h"

class KelpaThumbWizApp : public ExtractImageApp {
 public:
  // The class object for `classId` (the extractor's factory) through interface `iid`.
  platform::HResult GetClassObject(const platform::ClassId& classId, const platform::InterfaceId& iid, void** object);
  // S_OK when no object, factory or server lock is alive, else S_FALSE.
  platform::HResult CanUnloadNow() const;
  // Writes the extractor's class, ProgIDs and the .klp preview entry into the settings store's
  // classes root, or removes them again.
  platform::HResult RegisterServer() const;
  platform::HResult UnregisterServer() const;

  // Held by every live object and factory.
  void Lock() { ++objects_; }
  void Unlock() { --objects_; }
  // A caller's request to keep the library loaded; E_UNEXPECTED for an unlock without a lock.
  platform::HResult LockServer();
  platform::HResult UnlockServer();

  // The path of the loaded library file, for the registration's in-process server entry.
  static std::filesystem::path ModulePath();

 private:
  std::atomic<long> objects_{0};
  std::atomic<long> serverLocks_{0};
};

// The one application object of the library.
KelpaThumbWizApp& TheThumbWizApp();
