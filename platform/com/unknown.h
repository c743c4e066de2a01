// The reference-counted object base and the class factory, in the slot order COM callers expect.
#pragma once

#include <cstdint>

#include "platform/com/guid.h"
#include "platform/com/result_codes.h"

namespace platform {

inline constexpr InterfaceId IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr InterfaceId IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Objects are released, never deleted through an interface, so no interface has a public destructor.
class IUnknown {
 public:
  virtual HResult QueryInterface(const InterfaceId& iid, void** object) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
 public:
  virtual HResult CreateInstance(IUnknown* outer, const InterfaceId& iid, void** object) = 0;
  virtual HResult LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

}  // namespace platform
