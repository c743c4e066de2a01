// The thumbnail extractor's class id: the library serves it and the program registers it for .klp files, so
// it lives on the one floor both deliverables share.
#pragma once

#include "platform/com/guid.h"

inline constexpr platform::ClassId kKelpaFileExtractorClassId{
    0x2243DCA7, 0x7B66, 0x4F4A, {0xA9, 0xAF, 0x14, 0xCF, 0x1D, 0xA3, 0xEA, 0xBA}};
inline constexpr char kKelpaFileExtractorClassIdText[] = "{2243DCA7-7B66-4F4A-A9AF-14CF1DA3EABA}";
// Named by the registration's type-library entry.
inline constexpr char kKelpaThumbWizTypeLibraryIdText[] = "{FFD07310-9B60-4089-A6D7-9834B912D41F}";
