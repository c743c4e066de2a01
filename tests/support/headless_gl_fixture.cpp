// The headless GL device of the render pixel tests.
#include "tests/support/headless_gl_fixture.h"

#include <cstdlib>
#include <cstring>

#include "platform/gfx/gl/gl_device.h"

using namespace platform;

// Shared by every test of the suite: created once in SetUpTestSuite, and left null when creation
// fails, with skipReason_ saying why.
std::unique_ptr<EglOffscreenContext> HeadlessGlTest::context_;
std::string HeadlessGlTest::skipReason_;

void HeadlessGlTest::SetUpTestSuite() {
  Result<std::unique_ptr<EglOffscreenContext>> made = EglOffscreenContext::Create();
  if (made) {
    context_ = std::move(made.value());
  } else {
    // Kept so that each test's MakeDevice can report it when skipping.
    skipReason_ = made.reason();
  }
}

void HeadlessGlTest::TearDownTestSuite() { context_.reset(); }

void HeadlessGlTest::MakeDevice(uint32_t w, uint32_t h) {
  // GTEST_SKIP returns from this function only, so the calling test must stop on its own once it
  // is skipped.
  if (!context_) GTEST_SKIP() << "no headless GL context: " << skipReason_;
  PresentParameters params;
  // Stored too, because ReadBack sizes and copies the pixels from these.
  params.backBufferWidth = width = w;
  params.backBufferHeight = height = h;
  Result<RefPtr<Device>> made = CreateGlDevice({params, {}});
  ASSERT_TRUE(made) << made.reason();
  device = made.value();
}

// Each test's device is released here, before TearDownTestSuite resets the context.
void HeadlessGlTest::TearDown() { device.Reset(); }

std::vector<uint32_t> HeadlessGlTest::ReadBack() {
  RefPtr<Surface> back;
  EXPECT_EQ(device->GetBackBuffer(0, BackBufferType::Mono, back.Put()), platform::Status::Ok);
  LockedRect locked;
  EXPECT_EQ(back->LockRect(&locked, nullptr, Lock::ReadOnly), platform::Status::Ok);
  std::vector<uint32_t> pixels(size_t{width} * height);
  // Copied row by row because the pitch can exceed width * 4 bytes.
  for (uint32_t y = 0; y < height; ++y)
    std::memcpy(&pixels[size_t{y} * width], static_cast<uint8_t*>(locked.bits) + ptrdiff_t{locked.pitch} * y,
                width * 4);
  back->UnlockRect();
  return pixels;
}

int ChannelDifference(uint32_t a, uint32_t b) {
  int worst = 0;
  // Each of the four bytes is compared. For example, 0xFF102030 against 0xFF102540 gives 16, from
  // 0x40 - 0x30.
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}
