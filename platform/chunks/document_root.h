// The tag of a Kelpa document's root chunk, which the program and the thumbnail library both look for.
#pragma once

#include <cstdint>

namespace platform {

// "Kelp": the file's first four bytes, read as a little-endian word.
inline constexpr std::uint32_t kDocumentRootTag = 0x706C654B;

}  // namespace platform
