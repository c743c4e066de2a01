// Colour packing orders and component reordering.
#include "platform/geometry/colour.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct PackCase {
  Colour colour;
  uint32_t packed;
};

TEST(Colour, ToPackedTruncatesAndClampsEachComponent) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // ToPacked puts c0 in the top byte and c3 in the lowest. Each component is multiplied by 255,
  // truncated and clamped to 0–255, so NaN and −1 give 0 and 0.999 gives 254.
  const PackCase cases[] = {
      {{1, 0.5f, 0, 2}, 0xFF7F00FF},  // 0.5 * 255 truncates to 127; 2 clamps to 255
      {{0, 0, 0, 0}, 0x00000000},
      {{nan, -1, 1e30f, 0.999f}, 0x0000FFFE},
      {{-inf, inf, -0.0f, 1.0f / 255}, 0x00FF0001},
  };
  for (const PackCase& c : cases) EXPECT_EQ(c.colour.ToPacked(), c.packed) << std::hex << c.packed;
}

TEST(Colour, FromPackedReadsTopByteFirstThenLowBytesUpward) {
  const Colour c = Colour::FromPacked(0x11223344);
  EXPECT_FLOAT_EQ(c.c0, 0x11 / 255.0f);
  // FromPacked reads bits 0–7 into c1 and bits 16–23 into c3, the reverse of ToPacked, while c0
  // and c2 keep their bytes.
  EXPECT_FLOAT_EQ(c.c1, 0x44 / 255.0f);
  EXPECT_FLOAT_EQ(c.c2, 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(c.c3, 0x22 / 255.0f);
}

TEST(Colour, UnpackingAndPackingAgainExchangesTheTwoLowerBytePairs) {
  for (uint32_t packed : {0x11223344u, 0xFF000000u, 0x00FF00FFu, 0x80C0E0F0u, 0xFFFFFFFFu}) {
    // Bytes 3 and 1 stay where they are and bytes 2 and 0 swap, so 0x11223344 becomes 0x11443322.
    const uint32_t exchanged = (packed & 0xFF00FF00u) | (packed >> 16 & 0xFF) | (packed & 0xFF) << 16;
    EXPECT_EQ(Colour::FromPacked(packed).ToPacked(), exchanged) << std::hex << packed;
  }
}

TEST(Colour, SwizzleAndReorderUndoEachOther) {
  const Colour c{1, 2, 3, 4};
  // Swizzle moves c3 to the front and Reorder moves c0 to the back.
  EXPECT_EQ(c.Swizzle(), (Colour{4, 1, 2, 3}));
  EXPECT_EQ(c.Reorder(), (Colour{2, 3, 4, 1}));
  EXPECT_EQ(c.Swizzle().Reorder(), c);
  EXPECT_EQ(c.Reorder().Swizzle(), c);
}

TEST(Colour, AddAndScaledWorkPerComponent) {
  EXPECT_EQ(Colour::Add({1, 2, 3, 4}, {10, 20, 30, 40}), (Colour{11, 22, 33, 44}));
  EXPECT_EQ(Colour::Scaled(0.5f, {2, 4, 6, 8}), (Colour{1, 2, 3, 4}));
}

}  // namespace
