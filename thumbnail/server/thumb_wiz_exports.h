// The four functions the library exports; everything else in it is hidden.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/result_codes.h"

#define KELPA_THUMB_EXPORT extern "C" __attribute__((visibility("default")))

// S_OK when the library may be unloaded (no object, factory or server lock alive), else S_FALSE.
KELPA_THUMB_EXPORT platform::HResult DllCanUnloadNow();
// The class object for `classId` through interface `iid`; CLASS_E_CLASSNOTAVAILABLE for other classes.
KELPA_THUMB_EXPORT platform::HResult DllGetClassObject(const platform::ClassId& classId,
                                                       const platform::InterfaceId& iid, void** object);
// Writes or removes the extractor's class, ProgIDs and the .klp preview entry in the settings store.
KELPA_THUMB_EXPORT platform::HResult DllRegisterServer();
KELPA_THUMB_EXPORT platform::HResult DllUnregisterServer();

// The exports' types, for callers that load the library at run time.
using DllCanUnloadNowFunction = platform::HResult (*)();
using DllGetClassObjectFunction = platform::HResult (*)(const platform::ClassId&, const platform::InterfaceId&, void**);
using DllRegistrationFunction = platform::HResult (*)();
