// The null device: creation defaults, state blocks, resources, clears and recorded draws.
#include "platform/gfx/null/recording_device.h"

#include <gtest/gtest.h>

#include <cstring>

namespace platform {
namespace {

// Exercises the recording device, which keeps state, resources and a readable back buffer, and
// records each call, clear and draw so tests can inspect them. Every test gets a fresh 64x32
// device from SetUp. Rs and Tss read states back, and MakeTexture creates managed textures. The
// tests cover defaults, range checks, state blocks and the references they hold, texture and
// buffer locking, and clipped clears. They also cover the state and data copied at each draw,
// bounds and overflow checks on draws, Reset, switching recording off, and the CreateNullDevice
// factory.
class RecordingDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PresentParameters p;
    p.backBufferWidth = 64;
    p.backBufferHeight = 32;
    device = CreateRecordingDevice(p);
    ASSERT_TRUE(device);
  }
  uint32_t Rs(RenderState s) {
    // Seeded with 0xDEAD so a getter that returns Ok without writing can't pass by matching a
    // default of 0.
    uint32_t v = 0xDEAD;
    EXPECT_EQ(device->GetRenderState(s, &v), Status::Ok);
    return v;
  }
  uint32_t Tss(uint32_t stage, TextureStageState s) {
    uint32_t v = 0xDEAD;
    EXPECT_EQ(device->GetTextureStageState(stage, s, &v), Status::Ok);
    return v;
  }
  RefPtr<Texture> MakeTexture(uint32_t w, uint32_t h, uint32_t levels, Format f) {
    RefPtr<Texture> t;
    EXPECT_EQ(device->CreateTexture(w, h, levels, 0, f, Pool::Managed, t.Put()), Status::Ok);
    return t;
  }
  RefPtr<RecordingDevice> device;
};

TEST_F(RecordingDeviceTest, RenderStatesStartAtTheFixedFunctionDefaults) {
  const struct {
    RenderState state;
    uint32_t value;
  } cases[] = {
      {RenderState::ZEnable, 1},
      {RenderState::ZWriteEnable, 1},
      {RenderState::ZFunc, uint32_t(Cmp::LessEqual)},
      {RenderState::AlphaTestEnable, 0},
      {RenderState::AlphaFunc, uint32_t(Cmp::Always)},
      {RenderState::AlphaRef, 0},
      {RenderState::AlphaBlendEnable, 0},
      {RenderState::SrcBlend, uint32_t(Blend::One)},
      {RenderState::DestBlend, uint32_t(Blend::Zero)},
      {RenderState::CullMode, uint32_t(Cull::CCW)},
      {RenderState::FillMode, uint32_t(Fill::Solid)},
      {RenderState::Lighting, 1},
      {RenderState::ColorVertex, 1},
      {RenderState::LocalViewer, 1},
      {RenderState::NormalizeNormals, 0},
      {RenderState::SpecularEnable, 0},
      {RenderState::DiffuseMaterialSource, uint32_t(MaterialSource::Color1)},
      {RenderState::SpecularMaterialSource, uint32_t(MaterialSource::Color2)},
      {RenderState::AmbientMaterialSource, uint32_t(MaterialSource::Material)},
      {RenderState::EmissiveMaterialSource, uint32_t(MaterialSource::Material)},
      {RenderState::StencilEnable, 0},
      {RenderState::StencilFunc, uint32_t(Cmp::Always)},
      {RenderState::StencilMask, 0xFFFFFFFF},
      {RenderState::StencilWriteMask, 0xFFFFFFFF},
      {RenderState::StencilPass, uint32_t(StencilOp::Keep)},
      {RenderState::ClipPlaneEnable, 0},
      {RenderState::Clipping, 1},
      {RenderState::ZBias, 0},
      {RenderState::Wrap0, 0},
      {RenderState::FogEnd, FloatBits(1.0f)},
      {RenderState::BlendOp, uint32_t(BlendOp::Add)},
      {RenderState::ColorWriteEnable, 0xF},
  };
  for (const auto& c : cases) EXPECT_EQ(Rs(c.state), c.value) << "state " << uint32_t(c.state);
}

TEST_F(RecordingDeviceTest, StageStatesStartAtTheFixedFunctionDefaults) {
  for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
    SCOPED_TRACE(stage);
    // Only stage 0 is enabled by default: it modulates colour and selects alpha, and every later
    // stage starts disabled.
    EXPECT_EQ(Tss(stage, TextureStageState::ColorOp), uint32_t(stage == 0 ? TextureOp::Modulate : TextureOp::Disable));
    EXPECT_EQ(Tss(stage, TextureStageState::AlphaOp),
              uint32_t(stage == 0 ? TextureOp::SelectArg1 : TextureOp::Disable));
    EXPECT_EQ(Tss(stage, TextureStageState::ColorArg1), TextureArg::Texture);
    EXPECT_EQ(Tss(stage, TextureStageState::ColorArg2), TextureArg::Current);
    EXPECT_EQ(Tss(stage, TextureStageState::AlphaArg1), TextureArg::Texture);
    EXPECT_EQ(Tss(stage, TextureStageState::AlphaArg2), TextureArg::Current);
    // Each stage reads the texture coordinate set that has its own index.
    EXPECT_EQ(Tss(stage, TextureStageState::TexCoordIndex), stage);
    EXPECT_EQ(Tss(stage, TextureStageState::AddressU), uint32_t(TextureAddress::Wrap));
    EXPECT_EQ(Tss(stage, TextureStageState::AddressV), uint32_t(TextureAddress::Wrap));
    EXPECT_EQ(Tss(stage, TextureStageState::MinFilter), uint32_t(TextureFilter::Point));
    EXPECT_EQ(Tss(stage, TextureStageState::MagFilter), uint32_t(TextureFilter::Point));
    EXPECT_EQ(Tss(stage, TextureStageState::MipFilter), uint32_t(TextureFilter::None));
    EXPECT_EQ(Tss(stage, TextureStageState::TextureTransformFlags), TextureTransform::Disable);
    EXPECT_EQ(Tss(stage, TextureStageState::BumpEnvMat00), 0u);
  }
}

TEST_F(RecordingDeviceTest, ViewportCoversTheBackBufferAndZEnableFollowsTheDepthBuffer) {
  Viewport v;
  ASSERT_EQ(device->GetViewport(&v), Status::Ok);
  // The viewport spans the 64x32 back buffer with depths 0 to 1.
  EXPECT_EQ(v, (Viewport{0, 0, 64, 32, 0, 1}));
  PresentParameters p;
  p.backBufferWidth = p.backBufferHeight = 8;
  p.enableAutoDepthStencil = false;
  // Without an automatic depth buffer, the device starts with depth testing off.
  EXPECT_EQ(CreateRecordingDevice(p)->CurrentState().Get(RenderState::ZEnable), 0u);
}

TEST_F(RecordingDeviceTest, RejectsOutOfRangeStatesAndSlots) {
  // The first four calls pass the count itself, which is one past the last valid index.
  EXPECT_EQ(device->SetTextureStageState(kMaxTextureStages, TextureStageState::ColorOp, 1), Status::InvalidCall);
  EXPECT_EQ(device->SetRenderState(RenderState(kRenderStateCount), 1), Status::InvalidCall);
  EXPECT_EQ(device->SetLight(kMaxLights, Light{}), Status::InvalidCall);
  EXPECT_EQ(device->SetClipPlane(kMaxClipPlanes, Plane{}), Status::InvalidCall);
  EXPECT_EQ(device->SetTransform(TransformKind(1), Matrix{}), Status::InvalidCall);
  EXPECT_EQ(device->SetPixelShader(5), Status::InvalidCall);
  // x 60 plus width 10 reaches 70, past the 64-pixel width.
  EXPECT_EQ(device->SetViewport({60, 0, 10, 10, 0, 1}), Status::InvalidCall);
}

TEST_F(RecordingDeviceTest, StateBlockRecordsWithoutApplyingAndRestoresOnApply) {
  ASSERT_EQ(device->BeginStateBlock(), Status::Ok);
  device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
  device->SetTextureStageState(1, TextureStageState::ColorOp, TextureOp::Modulate);
  uint32_t token = 0;
  ASSERT_EQ(device->EndStateBlock(&token), Status::Ok);
  EXPECT_NE(token, 0u);
  // Between Begin and End the set was only recorded, so the live state is still the default 0.
  EXPECT_EQ(Rs(RenderState::AlphaBlendEnable), 0u);

  device->SetRenderState(RenderState::CullMode, Cull::None);
  // CullMode is set after the block ends, so it isn't part of the block.
  ASSERT_EQ(device->ApplyStateBlock(token), Status::Ok);
  EXPECT_EQ(Rs(RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(Tss(1, TextureStageState::ColorOp), uint32_t(TextureOp::Modulate));
  EXPECT_EQ(Rs(RenderState::CullMode), uint32_t(Cull::None)) << "states outside the block stay";
}

TEST_F(RecordingDeviceTest, CaptureRefreshesOnlyTheStatesTheBlockHolds) {
  device->BeginStateBlock();
  device->SetRenderState(RenderState::ZEnable, 0u);
  uint32_t saved = 0;
  device->EndStateBlock(&saved);
  device->SetRenderState(RenderState::ZEnable, 1u);
  device->SetRenderState(RenderState::ZFunc, Cmp::Always);
  // The block holds only ZEnable, so the capture copies the current ZEnable of 1 and leaves ZFunc
  // out.
  ASSERT_EQ(device->CaptureStateBlock(saved), Status::Ok);
  device->SetRenderState(RenderState::ZEnable, 0u);
  device->SetRenderState(RenderState::ZFunc, Cmp::Less);
  // Applying restores ZEnable to 1 but leaves ZFunc alone, so it keeps the Less set just before.
  device->ApplyStateBlock(saved);
  EXPECT_EQ(Rs(RenderState::ZEnable), 1u);
  EXPECT_EQ(Rs(RenderState::ZFunc), uint32_t(Cmp::Less));
}

TEST_F(RecordingDeviceTest, StateBlockTokensAreCheckedAndDeletable) {
  uint32_t token = 0;
  // An End without a Begin is refused, and so is a token that was never issued.
  EXPECT_EQ(device->EndStateBlock(&token), Status::InvalidCall);
  EXPECT_EQ(device->ApplyStateBlock(77), Status::InvalidCall);
  // An All block takes a snapshot of the current state, including Lighting 1, so applying it
  // undoes the change below.
  ASSERT_EQ(device->CreateStateBlock(StateBlockType::All, &token), Status::Ok);
  device->SetRenderState(RenderState::Lighting, 0u);
  device->ApplyStateBlock(token);
  EXPECT_EQ(Rs(RenderState::Lighting), 1u);
  EXPECT_EQ(device->DeleteStateBlock(token), Status::Ok);
  // A deleted token is no longer accepted.
  EXPECT_EQ(device->ApplyStateBlock(token), Status::InvalidCall);
}

TEST_F(RecordingDeviceTest, StateBlockKeepsItsTextureAlive) {
  RefPtr<Texture> texture = MakeTexture(4, 4, 1, Format::A8R8G8B8);
  device->BeginStateBlock();
  device->SetTexture(0, texture.get());
  uint32_t token = 0;
  device->EndStateBlock(&token);
  Texture* raw = texture.get();
  // The block now holds the only reference, so applying it must bind the same object, still
  // usable.
  texture.Reset();
  device->ApplyStateBlock(token);
  RefPtr<Texture> bound;
  ASSERT_EQ(device->GetTexture(0, bound.Put()), Status::Ok);
  ASSERT_EQ(bound.get(), raw);
  uint32_t levels = bound->GetLevelCount();
  EXPECT_EQ(levels, 1u);
}

TEST_F(RecordingDeviceTest, TextureLevelsPitchAndPersistentPixels) {
  // A level count of 0 builds the full chain down to 1 on the longer side: 16x8 gives 16, 8, 4, 2,
  // 1, which is five levels, and 32x32 gives six. Pitch is width times bytes per texel: 16 x 4, 32
  // x 2 for A4R4G4B4 and 8 x 2 for V8U8.
  const struct {
    uint32_t w, h, levels;
    Format format;
    uint32_t expectLevels, pitch;
  } cases[] = {
      {16, 8, 0, Format::A8R8G8B8, 5, 64},
      {16, 8, 1, Format::X8R8G8B8, 1, 64},
      {32, 32, 0, Format::A4R4G4B4, 6, 64},
      {8, 2, 2, Format::V8U8, 2, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(uint32_t(c.format));
    RefPtr<Texture> t = MakeTexture(c.w, c.h, c.levels, c.format);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetLevelCount(), c.expectLevels);
    SurfaceDesc last;
    ASSERT_EQ(t->GetLevelDesc(c.expectLevels - 1, &last), Status::Ok);
    // The last level's width halves once per level and stops at 1, for example 16 >> 4 = 1.
    EXPECT_EQ(last.width, std::max(1u, c.w >> (c.expectLevels - 1)));
    LockedRect lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, Lock::NoSysLock), Status::Ok);
    EXPECT_EQ(lr.pitch, int32_t(c.pitch));
    // A second lock of the same level fails while the first is still open.
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), Status::InvalidCall) << "a level locks once";
    // Writes byte 1 of the last row through the first lock.
    static_cast<uint8_t*>(lr.bits)[lr.pitch * (c.h - 1) + 1] = 0xAB;
    ASSERT_EQ(t->UnlockRect(0), Status::Ok);
    EXPECT_EQ(t->UnlockRect(0), Status::InvalidCall);
    const Rect lastRow{0, int32_t(c.h) - 1, int32_t(c.w), int32_t(c.h)};
    // A rect lock returns bits pointing at the rect's top-left texel, so byte 1 here is the byte
    // written above; the data survived the unlock.
    ASSERT_EQ(t->LockRect(0, &lr, &lastRow, Lock::ReadOnly), Status::Ok);
    EXPECT_EQ(static_cast<uint8_t*>(lr.bits)[1], 0xAB);
    t->UnlockRect(0);
  }
}

TEST_F(RecordingDeviceTest, RejectsBadTextureArguments) {
  RefPtr<Texture> t;
  // Zero width is refused.
  EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, t.Put()), Status::InvalidCall);
  // A 4x4 texture has only three levels (4, 2 and 1), so asking for 4 fails.
  EXPECT_EQ(device->CreateTexture(4, 4, 4, 0, Format::A8R8G8B8, Pool::Managed, t.Put()), Status::InvalidCall);
  // Dxt1 gets its own status, and each failed create leaves t empty.
  EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, Format::Dxt1, Pool::Managed, t.Put()), Status::WrongTextureFormat);
  EXPECT_FALSE(t);
  t = MakeTexture(4, 4, 1, Format::A8R8G8B8);
  LockedRect lr;
  // Right edge 5 lies past the 4-texel width.
  const Rect outside{2, 2, 5, 3};
  EXPECT_EQ(t->LockRect(0, &lr, &outside, 0), Status::InvalidCall);
  // Level 1 doesn't exist in a one-level texture.
  EXPECT_EQ(t->LockRect(1, &lr, nullptr, 0), Status::InvalidCall);
}

TEST_F(RecordingDeviceTest, ClearFillsOnlyItsRectanglesClippedToTheViewport) {
  // The second rect runs past the 64x32 target.
  const Rect rects[] = {{2, 1, 4, 3}, {60, 30, 70, 40}};
  ASSERT_EQ(device->Clear(2, rects, ClearFlag::Target | ClearFlag::ZBuffer, 0x80112233, 1.0f, 0), Status::Ok);
  ASSERT_EQ(device->Clears().size(), 1u);
  // It is stored clipped to the target's edges.
  EXPECT_EQ(device->Clears()[0].rects[1], (Rect{60, 30, 64, 32}));
  RefPtr<Surface> back;
  ASSERT_EQ(device->GetBackBuffer(0, BackBufferType::Mono, back.Put()), Status::Ok);
  LockedRect lr;
  ASSERT_EQ(back->LockRect(&lr, nullptr, Lock::ReadOnly), Status::Ok);
  auto pixel = [&](int x, int y) {
    uint32_t v;
    std::memcpy(&v, static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * 4, 4);
    return v;
  };
  EXPECT_EQ(pixel(2, 1), 0x80112233u);
  EXPECT_EQ(pixel(3, 2), 0x80112233u);
  // Right and bottom edges are exclusive: {2, 1, 4, 3} fills x 2 and 3 and y 1 and 2, so (4, 2)
  // keeps 0.
  EXPECT_EQ(pixel(4, 2), 0u);
  // The clipped rect still fills the target's corner pixel.
  EXPECT_EQ(pixel(63, 31), 0x80112233u);
  // Pixel (2, 1) starts in memory with 0x33, the low byte of 0x80112233, so colours are stored as
  // blue, green, red, alpha.
  EXPECT_EQ(static_cast<uint8_t*>(lr.bits)[2 * 4 + lr.pitch], 0x33) << "blue byte first";
  back->UnlockRect();
  // Clearing with no flags is refused.
  EXPECT_EQ(device->Clear(0, nullptr, 0, 0, 1.0f, 0), Status::InvalidCall);
}

TEST_F(RecordingDeviceTest, DrawRecordsTheStateAndVerticesAtThatMoment) {
  struct V {
    float x, y, z, rhw;
    uint32_t color;
  } quad[4] = {{0, 0, 0, 1, 1}, {1, 0, 0, 1, 2}, {0, 1, 0, 1, 3}, {1, 1, 0, 1, 4}};
  device->SetVertexShader(0x044);
  device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
  // Each draw records a copy of the state as it was at that call.
  ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(V)), Status::Ok);
  device->SetRenderState(RenderState::AlphaBlendEnable, 0u);
  // A line strip of 3 lines uses 4 vertices, and all of them are copied.
  ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::LineStrip, 3, quad, sizeof(V)), Status::Ok);
  ASSERT_EQ(device->Draws().size(), 2u);
  EXPECT_EQ(device->StateAt(0).Get(RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(device->StateAt(1).Get(RenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(device->StateAt(0).fvf, 0x044u);
  ASSERT_EQ(device->Draws()[1].vertices.size(), 4 * sizeof(V));
  V last;
  std::memcpy(&last, device->Draws()[1].vertices.data() + 3 * sizeof(V), sizeof(V));
  EXPECT_EQ(last.color, 4u);
  // CallCount counts calls by name: two SetRenderState calls, with SetVertexShader not included.
  EXPECT_EQ(device->CallCount("SetRenderState"), 2u);
  // The call log ends with the last draw and its arguments, including the 20-byte stride of V.
  EXPECT_EQ(device->Calls().back(), "DrawPrimitiveUP(3,3,20)");
}

TEST_F(RecordingDeviceTest, IndexedDrawCopiesIndicesAndReachableVertices) {
  RefPtr<VertexBuffer> vb;
  ASSERT_EQ(device->CreateVertexBuffer(10 * 12, 0, Fvf::Xyz, Pool::Managed, vb.Put()), Status::Ok);
  RefPtr<IndexBuffer> ib;
  ASSERT_EQ(device->CreateIndexBuffer(6 * 4, 0, Format::Index32, Pool::Managed, ib.Put()), Status::Ok);
  uint8_t* data = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &data, 0), Status::Ok);
  // Ten vertices of three floats each hold the values 0 to 29, so vertex k has x = 3k.
  for (int i = 0; i < 30; ++i) reinterpret_cast<float*>(data)[i] = float(i);
  vb->Unlock();
  ASSERT_EQ(ib->Lock(0, 0, &data, Lock::Discard), Status::Ok);
  const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(data, indices, sizeof indices);
  ib->Unlock();
  device->SetVertexShader(Fvf::Xyz);
  device->SetStreamSource(0, vb.get(), 12);
  device->SetIndices(ib.get(), 4);
  // From startIndex 3, one triangle reads indices 2, 1, 3. The recorded vertices start at base
  // vertex 4 plus minIndex 0 and span the 4 vertices asked for.
  ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 3, 1), Status::Ok);
  const RecordedDraw& d = device->Draws().at(0);
  EXPECT_EQ(d.indices, (std::vector<uint32_t>{2, 1, 3}));
  float x3;
  std::memcpy(&x3, d.vertices.data() + 3 * 12, 4);
  EXPECT_EQ(x3, 21.0f) << "index 3 past base vertex 4 is vertex 7";
}

TEST_F(RecordingDeviceTest, RefusesDrawsThatReadPastTheirData) {
  RefPtr<VertexBuffer> vb;
  device->CreateVertexBuffer(3 * 12, 0, Fvf::Xyz, Pool::Managed, vb.Put());
  device->SetVertexShader(Fvf::Xyz);
  float tri[9] = {};
  // Zero primitives is refused.
  EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleList, 0, tri, 12), Status::InvalidCall);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1), Status::InvalidCall) << "no stream bound";
  device->SetStreamSource(0, vb.get(), 12);
  // One triangle from vertex 0 uses exactly the buffer's three vertices.
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1), Status::Ok);
  // Starting at vertex 1 would need vertex 3, which is past the end.
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 1, 1), Status::InvalidCall);
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 3, 0, 1), Status::InvalidCall)
      << "no index buffer";
  RefPtr<IndexBuffer> ib;
  device->CreateIndexBuffer(3 * 2, 0, Format::Index16, Pool::Managed, ib.Put());
  device->SetIndices(ib.get(), 0);
  // startIndex 1 needs indices 1 to 3, but the buffer holds only three indices, 0 to 2.
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 3, 1, 1), Status::InvalidCall);
  // Four vertices exceed the buffer's three.
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 0, 1), Status::InvalidCall);
  // Only the one valid draw was recorded.
  EXPECT_EQ(device->Draws().size(), 1u);
}

TEST_F(RecordingDeviceTest, RefusesCountsThatWouldOverflow) {
  float vertices[9] = {};
  device->SetVertexShader(Fvf::Xyz);
  // 0x55555556 triangles need 3 x 0x55555556 = 0x100000002 vertices, which wraps to 2 in 32 bits;
  // the device must refuse the draw instead of accepting the wrapped count.
  EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleList, 0x55555556, vertices, 12), Status::InvalidCall);
  RefPtr<VertexBuffer> vb;
  device->CreateVertexBuffer(3 * 12, 0, Fvf::Xyz, Pool::Managed, vb.Put());
  device->SetStreamSource(0, vb.get(), 12);
  // Start 0xFFFFFFFF plus 3 vertices wraps to 2.
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0xFFFFFFFF, 1), Status::InvalidCall);
  RefPtr<IndexBuffer> ib;
  device->CreateIndexBuffer(3 * 4, 0, Format::Index32, Pool::Managed, ib.Put());
  device->SetIndices(ib.get(), 0xFFFFFFF0);
  // Base vertex 0xFFFFFFF0 plus minIndex 0x20 is 0x100000010, which wraps to 0x10.
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0x20, 3, 0, 1), Status::InvalidCall);
  // None of the overflowing draws was recorded.
  EXPECT_TRUE(device->Draws().empty());
}

TEST_F(RecordingDeviceTest, BufferLocksAreBoundedAndSingle) {
  RefPtr<VertexBuffer> vb;
  ASSERT_EQ(device->CreateVertexBuffer(56, Usage::WriteOnly | Usage::Dynamic, 0x2D2, Pool::Default, vb.Put()),
            Status::Ok);
  uint8_t* data = nullptr;
  // Offset 50 plus size 10 is 60, past the 56-byte buffer.
  EXPECT_EQ(vb->Lock(50, 10, &data, 0), Status::InvalidCall);
  ASSERT_EQ(vb->Lock(8, 0, &data, 0), Status::Ok);
  // A buffer can be locked only once at a time: a second lock fails until Unlock, and a second
  // Unlock fails too.
  EXPECT_EQ(vb->Lock(0, 0, &data, 0), Status::InvalidCall);
  EXPECT_EQ(vb->Unlock(), Status::Ok);
  EXPECT_EQ(vb->Unlock(), Status::InvalidCall);
  RefPtr<IndexBuffer> ib;
  // An index buffer needs an index format, so a colour format is refused.
  EXPECT_EQ(device->CreateIndexBuffer(8, 0, Format::A8R8G8B8, Pool::Managed, ib.Put()), Status::InvalidCall);
  // Zero-size buffers are refused.
  EXPECT_EQ(device->CreateVertexBuffer(0, 0, 0x2D2, Pool::Managed, vb.Put()), Status::InvalidCall);
}

TEST_F(RecordingDeviceTest, ResetResizesAndReturnsStatesToDefaults) {
  device->SetRenderState(RenderState::Lighting, 0u);
  PresentParameters p;
  p.backBufferWidth = 100;
  p.backBufferHeight = 50;
  // Reset applies the new size and puts every state back to its default, so Lighting returns to 1.
  ASSERT_EQ(device->Reset(p), Status::Ok);
  EXPECT_EQ(Rs(RenderState::Lighting), 1u);
  RefPtr<Surface> back;
  device->GetBackBuffer(0, BackBufferType::Mono, back.Put());
  SurfaceDesc desc;
  back->GetDesc(&desc);
  EXPECT_EQ(desc.width, 100u);
  EXPECT_EQ(desc.height, 50u);
  p.backBufferWidth = 0;
  // Zero width fails here as it does at creation.
  EXPECT_EQ(device->Reset(p), Status::InvalidCall);
}

TEST_F(RecordingDeviceTest, BoundTextureOutlivesTheCallersReference) {
  RefPtr<Texture> texture = MakeTexture(2, 2, 1, Format::A8R8G8B8);
  device->SetTexture(0, texture.get());
  // The device now holds the only reference to the texture.
  texture.Reset();
  RefPtr<Texture> bound;
  device->GetTexture(0, bound.Put());
  ASSERT_TRUE(bound);
  SurfaceDesc desc;
  EXPECT_EQ(bound->GetLevelDesc(0, &desc), Status::Ok);
  EXPECT_EQ(desc.width, 2u);
}

TEST_F(RecordingDeviceTest, RecordsNothingWhileRecordingIsOff) {
  // With recording off, calls still succeed and still act on the back buffer, but nothing is
  // logged.
  device->SetRecording(false);
  float tri[9] = {};
  device->SetVertexShader(Fvf::Xyz);
  EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, 12), Status::Ok);
  EXPECT_EQ(device->Clear(0, nullptr, ClearFlag::Target, 0xFF00FF00, 1, 0), Status::Ok);
  EXPECT_TRUE(device->Calls().empty());
  EXPECT_TRUE(device->Draws().empty());
  EXPECT_TRUE(device->Clears().empty());
  RefPtr<Surface> back;
  device->GetBackBuffer(0, BackBufferType::Mono, back.Put());
  LockedRect lr;
  back->LockRect(&lr, nullptr, Lock::ReadOnly);
  uint32_t first;
  std::memcpy(&first, lr.bits, 4);
  back->UnlockRect();
  EXPECT_EQ(first, 0xFF00FF00u) << "the back buffer still clears";
}

TEST(NullDeviceFactory, FailsWithAReasonForAnUnusableBackBuffer) {
  PresentParameters p;
  p.backBufferWidth = 0;
  p.backBufferHeight = 10;
  Result<RefPtr<Device>> r = CreateNullDevice(p);
  EXPECT_FALSE(r);
  // A failure carries a non-empty reason.
  EXPECT_FALSE(r.reason().empty());
  p.backBufferWidth = 10;
  r = CreateNullDevice(p);
  ASSERT_TRUE(r);
  Caps caps;
  ASSERT_EQ(r.value()->GetDeviceCaps(&caps), Status::Ok);
  // The caps report at least four blend stages and which texture ops are supported.
  EXPECT_GE(caps.maxTextureBlendStages, 4u);
  EXPECT_TRUE(caps.SupportsTextureOp(TextureOp::DotProduct3));
  EXPECT_TRUE(caps.SupportsTextureOp(TextureOp::BumpEnvMap));
  EXPECT_FALSE(caps.SupportsTextureOp(TextureOp::Lerp));
}

}  // namespace
}  // namespace platform
