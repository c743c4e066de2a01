// The 32-bit result codes that COM-shaped calls return, with the values callers test for.
#pragma once

#include <cstdint>

namespace platform {

using HResult = std::int32_t;

constexpr HResult MakeFailure(std::uint32_t bits) { return static_cast<HResult>(bits); }

constexpr HResult S_OK = 0;
constexpr HResult S_FALSE = 1;
constexpr HResult E_NOTIMPL = MakeFailure(0x80004001u);
constexpr HResult E_NOINTERFACE = MakeFailure(0x80004002u);
constexpr HResult E_POINTER = MakeFailure(0x80004003u);
constexpr HResult E_FAIL = MakeFailure(0x80004005u);
constexpr HResult E_PENDING = MakeFailure(0x8000000Au);
constexpr HResult E_UNEXPECTED = MakeFailure(0x8000FFFFu);
constexpr HResult E_OUTOFMEMORY = MakeFailure(0x8007000Eu);
constexpr HResult E_INVALIDARG = MakeFailure(0x80070057u);
constexpr HResult CLASS_E_NOAGGREGATION = MakeFailure(0x80040110u);
constexpr HResult CLASS_E_CLASSNOTAVAILABLE = MakeFailure(0x80040111u);
// Registration could not write its keys.
constexpr HResult SELFREG_E_CLASS = MakeFailure(0x80040201u);

constexpr bool Succeeded(HResult result) { return result >= 0; }
constexpr bool Failed(HResult result) { return result < 0; }

}  // namespace platform
