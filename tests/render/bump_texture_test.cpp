/*
 * Builds a bump texture from a height map and checks it. HeightMap writes heights into the first
 * byte of each A8R8G8B8 texel on a recording device, CreateBumpTexture turns that source into a
 * V8U8 texture, and At reads back the signed du, dv pair of one texel. The tests cover a single
 * texel, the wrap-around neighbour differences on a 3 x 3 map with the format and level count of
 * the result, and the refusal of a source that is V8U8 or already locked.
 */
#include "render/bump_texture.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/null/recording_device.h"

namespace {

class BumpTextureTest : public ::testing::Test {
 protected:
  // A w x h A8R8G8B8 texture whose first byte per texel is the given height.
  platform::RefPtr<platform::Texture> HeightMap(uint32_t w, uint32_t h, const std::vector<uint8_t>& heights) {
    // One mip level in the managed pool, so the single level can be locked and written directly.
    platform::RefPtr<platform::Texture> t;
    EXPECT_EQ(device->CreateTexture(w, h, 1, 0, platform::Format::A8R8G8B8, platform::Pool::Managed, t.Put()),
              platform::Status::Ok);
    platform::LockedRect locked;
    t->LockRect(0, &locked, nullptr, 0);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) static_cast<uint8_t*>(locked.bits)[y * locked.pitch + x * 4] = heights[y * w + x];
    t->UnlockRect(0);
    return t;
  }

  // du, dv of texel (x, y).
  std::pair<int, int> At(platform::Texture& bump, uint32_t x, uint32_t y) {
    platform::LockedRect locked;
    bump.LockRect(0, &locked, nullptr, platform::Lock::ReadOnly);
    // A V8U8 texel is two signed bytes, du at byte 2x and dv at 2x + 1, read through the pitch.
    const auto* row = static_cast<const int8_t*>(locked.bits) + y * locked.pitch;
    const std::pair<int, int> result{row[2 * x], row[2 * x + 1]};
    bump.UnlockRect(0);
    return result;
  }

  // Each test gets its own fixture, so textures are never shared between tests.
  platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({64, 64});
};

TEST_F(BumpTextureTest, SingleTexelHasNoSlope) {
  auto source = HeightMap(1, 1, {200});
  // With one texel, the neighbours on every side wrap round to the texel itself, so both
  // differences are 0.
  auto bump = CreateBumpTexture(*device, *source);
  ASSERT_TRUE(bump);
  EXPECT_EQ(At(*bump, 0, 0), (std::pair{0, 0}));
}

TEST_F(BumpTextureTest, HalfDifferencesOfNeighboursWrapRoundTheEdges) {
  // Rows: 0 255 0 / 10 20 30 / 40 50 60.
  auto source = HeightMap(3, 3, {0, 255, 0, 10, 20, 30, 40, 50, 60});
  auto bump = CreateBumpTexture(*device, *source);
  ASSERT_TRUE(bump);
  platform::SurfaceDesc desc;
  bump->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.format, platform::Format::V8U8);
  EXPECT_EQ(bump->GetLevelCount(), 1u);
  struct Case {
    uint32_t x, y;
    int du, dv;
  };
  // du = (left - right) / 2, dv = (above - below) / 2, truncated toward zero; rows and columns wrap.
  for (const Case& t : {Case{0, 0, -127, 15}, Case{2, 0, 127, 15}, Case{1, 0, 0, 15}, Case{0, 1, 5, -20},
                        Case{1, 1, -10, 102}, Case{1, 2, -10, -117}}) {
    EXPECT_EQ(At(*bump, t.x, t.y), (std::pair{t.du, t.dv})) << t.x << "," << t.y;
  }
}

TEST_F(BumpTextureTest, RefusesSourcesItCannotRead) {
  platform::RefPtr<platform::Texture> twoBytes;
  // A V8U8 source has no height byte to read, so it is refused.
  device->CreateTexture(2, 2, 1, 0, platform::Format::V8U8, platform::Pool::Managed, twoBytes.Put());
  EXPECT_FALSE(CreateBumpTexture(*device, *twoBytes));
  auto locked = HeightMap(2, 2, {1, 2, 3, 4});
  platform::LockedRect held;
  // While the source is held locked it cannot be read, so creation must return nothing; the lock
  // is released afterwards.
  locked->LockRect(0, &held, nullptr, 0);
  EXPECT_FALSE(CreateBumpTexture(*device, *locked));
  locked->UnlockRect(0);
}

}  // namespace
