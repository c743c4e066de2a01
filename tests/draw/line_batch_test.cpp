// The line batchers: bounded appends, what each draw hands the device, and the states around it.
#include "draw/line_batch.h"

#include <gtest/gtest.h>

#include <cstring>

#include "draw/device_render_state.h"
#include "draw/view_axes.h"
#include "platform/math/vector.h"
#include "tests/support/recording_device_helpers.h"

using namespace platform;

namespace {

class LineBatchTest : public ::testing::Test {
 protected:
  // The batches are global, so they are reset here to keep vertices from one case out of the next.
  void SetUp() override {
    device = MakeRecordingDevice(8, 8);
    ASSERT_TRUE(device);
    g_lineBatch.Reset();
    g_primitiveBatch.Reset();
  }
  void TearDown() override { g_zWriteOverride = false; }
  RefPtr<RecordingDevice> device;
};

// Each line takes two vertices, so kCapacity / 2 + 1 lines overflow by one whole line. The kept
// lines end at x = kCapacity / 2 - 1, and the draw hands over kCapacity / 2 line primitives.
TEST_F(LineBatchTest, LinesBeyondTheCapacityAreDroppedAndTheRestDrawn) {
  for (uint32_t i = 0; i < PrimitiveBatch::kCapacity / 2 + 1; ++i)
    g_primitiveBatch.AddLine({float(i), 0, 0}, {float(i), 1, 0}, 0xFF00FF00u);
  EXPECT_EQ(g_primitiveBatch.Vertices().size(), PrimitiveBatch::kCapacity);
  EXPECT_EQ(g_primitiveBatch.Vertices().back().position.x, float(PrimitiveBatch::kCapacity / 2 - 1));
  g_primitiveBatch.Draw(*device);
  ASSERT_EQ(device->Draws().size(), 1u);
  EXPECT_EQ(device->Draws()[0].type, PrimitiveType::LineList);
  EXPECT_EQ(device->Draws()[0].primitiveCount, PrimitiveBatch::kCapacity / 2);
  // Drawing does not empty the batch; Reset does.
  EXPECT_EQ(g_primitiveBatch.Vertices().size(), PrimitiveBatch::kCapacity);
  g_primitiveBatch.Reset();
  EXPECT_TRUE(g_primitiveBatch.Vertices().empty());
}

// Each 3D or 2D line adds two entries and each point adds one. Half a capacity plus one line, or a
// capacity plus one point, reaches the cap, and every list stops at exactly kCapacity.
TEST_F(LineBatchTest, EachListOfTheLineBatchStopsAtItsCapacity) {
  for (uint32_t i = 0; i < LineBatch::kCapacity / 2 + 1; ++i) {
    g_lineBatch.AddLine({0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, -1}, 1, 2);
    g_lineBatch.AddLine2D(0, 0, 1, 1, 1, 2);
  }
  for (uint32_t i = 0; i < LineBatch::kCapacity + 1; ++i) g_lineBatch.AddPoint({0, 0, 0}, {0, 0, -1}, 3);
  EXPECT_EQ(g_lineBatch.Lines().size(), LineBatch::kCapacity);
  EXPECT_EQ(g_lineBatch.Lines2D().size(), LineBatch::kCapacity);
  EXPECT_EQ(g_lineBatch.Points().size(), LineBatch::kCapacity);
}

// The second vertex starts 16 bytes in, the stride, and carries the second colour. The draw uses
// ZFunc Always with a bias of 14. Afterwards the depth function is LessEqual again, the bias is 0
// and lighting is back on.
TEST_F(LineBatchTest, PrimitiveLinesShowThroughSurfacesAndRestoreTheDepthTest) {
  g_primitiveBatch.AddLine2({0, 0, 0}, {1, 1, 1}, 0xFF0000FFu, 0xFFFF0000u);
  g_primitiveBatch.Draw(*device);
  ASSERT_EQ(device->Draws().size(), 1u);
  const RecordedDraw& draw = device->Draws()[0];
  EXPECT_EQ(draw.stride, 16u);
  EXPECT_EQ(draw.state.fvf, kColouredVertexFormat);
  EXPECT_EQ(draw.state.Get(RenderState::ZFunc), uint32_t(Cmp::Always));
  EXPECT_EQ(draw.state.Get(RenderState::ZBias), 14u);
  EXPECT_EQ(draw.state.Get(RenderState::ZWriteEnable), 1u);
  EXPECT_FALSE(draw.state.On(RenderState::AlphaTestEnable));
  EXPECT_FALSE(draw.state.On(RenderState::Lighting));
  ColouredVertex second;
  std::memcpy(&second, draw.vertices.data() + 16, sizeof second);
  EXPECT_EQ(second.colour, 0xFFFF0000u);
  const DeviceState& after = device->CurrentState();
  EXPECT_EQ(after.Get(RenderState::ZFunc), uint32_t(Cmp::LessEqual));
  EXPECT_EQ(after.Get(RenderState::ZBias), 0u);
  EXPECT_TRUE(after.On(RenderState::Lighting));
}

// One point gives one point-list draw with a 28-byte stride. ClearRecord clears only the record,
// so the point is still batched. Adding a line then yields two draws, with the line list first.
TEST_F(LineBatchTest, ALonePointIsDrawnAndAnEmptyLineListIsNot) {
  g_lineBatch.AddPoint({1, 2, 3}, {0, 0, -1}, 0xFFFFFFFFu);
  g_lineBatch.Draw(*device, false);
  ASSERT_EQ(device->Draws().size(), 1u);
  EXPECT_EQ(device->Draws()[0].type, PrimitiveType::PointList);
  EXPECT_EQ(device->Draws()[0].primitiveCount, 1u);
  EXPECT_EQ(device->Draws()[0].stride, 28u);
  device->ClearRecord();
  g_lineBatch.AddLine({0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, -1}, 1, 2);
  g_lineBatch.Draw(*device, false);
  ASSERT_EQ(device->Draws().size(), 2u);
  EXPECT_EQ(device->Draws()[0].type, PrimitiveType::LineList);
  EXPECT_EQ(device->Draws()[0].primitiveCount, 1u);
}

// The axes are deliberately not unit length, yet light 0 points along (0, 0, 1). The same stage,
// cull and depth states are expected whether or not backfaces are hidden; only Lighting follows
// the flag. Afterwards culling, lighting and both stages are switched back off.
TEST_F(LineBatchTest, LitLinesAreLitAlongTheViewOnlyWhenBackfacesAreHidden) {
  ViewAxes axes;
  axes.up = {0, 2, 0};
  axes.right = {-3, 0, 0};
  PublishViewAxes(axes);
  g_lineBatch.AddLine({0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, -1}, 1, 2);
  for (bool hide : {false, true}) {
    device->ClearRecord();
    g_lineBatch.Draw(*device, hide);
    ASSERT_EQ(device->Draws().size(), 1u);
    const DeviceState& s = device->Draws()[0].state;
    EXPECT_EQ(s.On(RenderState::Lighting), hide);
    EXPECT_TRUE(s.lightEnabled[0]);
    EXPECT_FALSE(s.lightEnabled[1]);
    EXPECT_EQ(s.lights[0].direction, (Vec3{0, 0, 1}));
    EXPECT_EQ(s.lights[0].diffuse, (ColorValue{2, 2, 2, 1}));
    EXPECT_EQ(s.Get(0, TextureStageState::ColorOp), uint32_t(TextureOp::DotProduct3));
    EXPECT_EQ(s.Get(1, TextureStageState::ColorArg1), TextureArg::Temp | TextureArg::Complement);
    EXPECT_EQ(s.Get(RenderState::CullMode), uint32_t(Cull::CCW));
    EXPECT_FALSE(s.On(RenderState::ZEnable));
    EXPECT_EQ(s.Get(RenderState::AlphaRef), 1u);
    EXPECT_EQ(s.fvf, kLitLineVertexFormat);
  }
  const DeviceState& after = device->CurrentState();
  EXPECT_EQ(after.Get(RenderState::CullMode), uint32_t(Cull::None));
  EXPECT_FALSE(after.On(RenderState::Lighting));
  EXPECT_EQ(after.Get(0, TextureStageState::ColorOp), uint32_t(TextureOp::Disable));
  EXPECT_EQ(after.Get(1, TextureStageState::AlphaOp), uint32_t(TextureOp::Disable));
}

// Draw2D with nothing batched issues no draw. A 2D line at (1, 2) is drawn with z set to 0, depth
// and lighting off, and blending on.
TEST_F(LineBatchTest, FlatLinesDrawUnlitWithoutDepth) {
  g_lineBatch.Draw2D(*device);
  EXPECT_TRUE(device->Draws().empty());
  g_lineBatch.AddLine2D(1, 2, 3, 4, 0xFF112233u, 0xFF445566u);
  g_lineBatch.Draw2D(*device);
  ASSERT_EQ(device->Draws().size(), 1u);
  const RecordedDraw& draw = device->Draws()[0];
  EXPECT_EQ(draw.primitiveCount, 1u);
  EXPECT_EQ(draw.stride, 16u);
  EXPECT_FALSE(draw.state.On(RenderState::ZEnable));
  EXPECT_FALSE(draw.state.On(RenderState::Lighting));
  EXPECT_TRUE(draw.state.On(RenderState::AlphaBlendEnable));
  EXPECT_EQ(draw.state.Get(0, TextureStageState::ColorOp), uint32_t(TextureOp::Disable));
  ColouredVertex first;
  std::memcpy(&first, draw.vertices.data(), sizeof first);
  EXPECT_EQ(first.position, (Vec3{1, 2, 0}));
}

}  // namespace
