// The 16-bit text of COM-shaped calls and its conversion to and from UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

using OleChar = char16_t;

// UTF-16 to UTF-8; empty when the text holds an unpaired surrogate.
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; empty when the bytes are not well-formed UTF-8.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

// The text up to its terminating zero.
std::u16string_view TerminatedText(const OleChar* text);

}  // namespace platform
