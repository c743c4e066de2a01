// The extractor's faces: path in through the persist-file face, picture and date stamp out.
#include "thumbnail/server/kelpa_file_extractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "thumbnail/server/kelpa_thumb_wiz_app.h"

using namespace platform;

// This uses the same reference handoff as the factory: the starting reference is dropped after
// QueryInterface, leaving either the caller's reference or a deleted object.
HResult KelpaFileExtractor::Create(const InterfaceId& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  auto* extractor = new (std::nothrow) KelpaFileExtractor();
  if (!extractor) return E_OUTOFMEMORY;
  const HResult result = extractor->QueryInterface(iid, object);
  extractor->Release();
  return result;
}

KelpaFileExtractor::KelpaFileExtractor() { TheThumbWizApp().Lock(); }

KelpaFileExtractor::~KelpaFileExtractor() { TheThumbWizApp().Unlock(); }

HResult KelpaFileExtractor::QueryInterface(const InterfaceId& iid, void** object) {
  if (!object) return E_POINTER;
  // IUnknown is always answered through the IExtractImage2 face, so IUnknown pointers from any
  // face compare equal.
  if (iid == IID_IUnknown || iid == IID_IExtractImage || iid == IID_IExtractImage2) {
    *object = static_cast<IExtractImage2*>(this);
  } else if (iid == IID_IPersist || iid == IID_IPersistFile) {
    *object = static_cast<IPersistFile*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

std::uint32_t KelpaFileExtractor::AddRef() { return ++references_; }

std::uint32_t KelpaFileExtractor::Release() {
  const std::uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

// Only the requested size is kept, and the other arguments are ignored. With the async flag set,
// E_PENDING tells the caller to call Extract itself later.
HResult KelpaFileExtractor::GetLocation(OleChar*, std::uint32_t, std::uint32_t*, const Size* size, std::uint32_t,
                                        std::uint32_t* flags) {
  if (!size) return E_POINTER;
  requestedSize_ = *size;
  return flags && (*flags & kExtractFlagAsync) ? E_PENDING : S_OK;
}

// Exceptions are turned into result codes so none crosses the interface. *bitmap stays null on
// failure, and an out-of-memory throw from reading or drawing gives E_OUTOFMEMORY.
HResult KelpaFileExtractor::Extract(BitmapHandle* bitmap) {
  if (!bitmap) return E_POINTER;
  *bitmap = nullptr;
  try {
    *bitmap = TheThumbWizApp().ExtractBitmap(requestedSize_.cx, requestedSize_.cy, path_);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

HResult KelpaFileExtractor::GetDateStamp(FileTime* dateStamp) {
  if (!dateStamp) return E_POINTER;
  // The open descriptor is statted rather than the path, and anything but a regular file, such as
  // a directory, fails. O_CLOEXEC keeps the descriptor out of child processes.
  const int file = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return E_FAIL;
  struct stat info {};
  const bool known = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
  close(file);
  if (!known) return E_FAIL;
  *dateStamp = FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
  return S_OK;
}

HResult KelpaFileExtractor::Load(const OleChar* fileName, std::uint32_t) {
  if (!fileName) return E_POINTER;
  try {
    std::optional<std::string> path = Utf16ToUtf8(TerminatedText(fileName));
    // A name that does not convert to UTF-8, or converts to an empty string, is refused, and the
    // previous path is kept.
    if (!path || path->empty()) return E_INVALIDARG;
    path_ = std::move(*path);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// The extractor only reads documents, so saving and class identity are left unimplemented.
HResult KelpaFileExtractor::GetClassID(ClassId*) { return E_NOTIMPL; }
HResult KelpaFileExtractor::IsDirty() { return E_NOTIMPL; }
HResult KelpaFileExtractor::Save(const OleChar*, bool) { return E_NOTIMPL; }
HResult KelpaFileExtractor::SaveCompleted(const OleChar*) { return E_NOTIMPL; }
HResult KelpaFileExtractor::GetCurFile(OleChar**) { return E_NOTIMPL; }
