// GL resources: lazy uploads after unlocks, vertex and index buffers, mip levels with a level
// bias, and presenting into a window framebuffer.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "gl_fixture.h"

namespace platform {
namespace {

using TSS = TextureStageState;

// Checks how the GL device handles resources by drawing with the fixture's gl device and reading
// pixels back. FillTexture locks a level, writes one colour into it and unlocks it, and the draws
// then sample that texture. Vertex and index buffers are filled with Lock and Unlock before
// indexed draws. Centre reads one pixel inside the 16-pixel quads the tests draw. Looping tests
// call SetUp themselves so each case starts from a fresh fixture, and the last test builds its own
// device on a GL framebuffer it creates.
class ResourceConformance : public GlFixture {
 protected:
  // Writes argb into every texel of one level, addressing rows by lr.pitch rather than width * 4
  // because a locked row may be wider than its texels. A failing ASSERT here returns only from
  // this helper, so the calling test keeps running.
  void FillTexture(Texture& t, uint32_t level, uint32_t argb) {
    SurfaceDesc desc;
    ASSERT_EQ(t.GetLevelDesc(level, &desc), Status::Ok);
    LockedRect lr;
    ASSERT_EQ(t.LockRect(level, &lr, nullptr, 0), Status::Ok);
    for (uint32_t y = 0; y < desc.height; ++y)
      for (uint32_t x = 0; x < desc.width; ++x)
        std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * 4, &argb, 4);
    ASSERT_EQ(t.UnlockRect(level), Status::Ok);
  }
  // Pixel at column 8 of row 8 of the read-back image, which lies inside every 16x16 quad these
  // tests draw.
  uint32_t Centre() { return ReadBack()[8 * kWidth + 8]; }
};

TEST_F(ResourceConformance, UnlockedTexturesAreUploadedBeforeTheNextDraw) {
  RefPtr<Texture> t;
  ASSERT_EQ(gl->CreateTexture(2, 2, 1, 0, Format::A8R8G8B8, Pool::Managed, t.Put()), Status::Ok);
  FillTexture(*t, 0, 0xFF112233);
  gl->SetTexture(0, t.get());
  gl->SetTextureStageState(0, TSS::ColorOp, TextureOp::SelectArg1);
  gl->SetVertexShader(kScreenFvf);
  // Corners at -0.5 and 15.5 put the quad's edges half a pixel outside pixel centres 0 and 15 in
  // each direction.
  const ScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0, 0, 0},
                                {15.5f, -0.5f, 0.5f, 1, 0, 0, 1, 0},
                                {-0.5f, 15.5f, 0.5f, 1, 0, 0, 0, 1},
                                {15.5f, 15.5f, 0.5f, 1, 0, 0, 1, 1}};
  gl->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(ScreenVertex));
  EXPECT_EQ(Centre(), 0xFF112233u);
  // Refilling the same texture after a draw has used it checks that the unlock alone causes a new
  // upload before the next draw; a stale copy would leave the first colour.
  FillTexture(*t, 0, 0xFF445566);
  gl->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(ScreenVertex));
  EXPECT_EQ(Centre(), 0xFF445566u);
}

TEST_F(ResourceConformance, FormatsReadAsTheirChannels) {
  // X8R8G8B8 ignores its top byte and reads alpha as 0xFF. A4R4G4B4 widens each channel by
  // repeating its nibble, so 0x8F3C gives 0x88, 0xFF, 0x33 and 0xCC.
  const struct {
    Format format;
    uint32_t texel;
    uint32_t expected;
  } cases[] = {
      {Format::X8R8G8B8, 0x00336699, 0xFF336699},
      {Format::A4R4G4B4, 0x8F3C, ColorArgb(0x88, 0xFF, 0x33, 0xCC)},
  };
  for (const auto& c : cases) {
    // Calling SetUp again for each case keeps the previous format's texture and stage states from
    // carrying over.
    SetUp();
    BindTexture(0, 2, 2, c.format, std::vector<uint32_t>(4, c.texel));
    Both([](Device& d) {
      d.SetTextureStageState(0, TSS::ColorOp, TextureOp::SelectArg1);
      d.SetTextureStageState(0, TSS::AlphaOp, TextureOp::SelectArg1);
    });
    DrawScreenQuad(0xFFFFFFFF, 0);
    EXPECT_EQ(Centre(), c.expected) << "format " << uint32_t(c.format);
    // Compares the table's value with the reference pixel at (8, 8) for the same white quad, so
    // the table and the reference cannot drift apart.
    EXPECT_EQ(ChannelError(c.expected, ExpectedScreenQuad(8, 8, 0xFFFFFFFF, 0)), 0) << "reference agrees";
  }
}

TEST_F(ResourceConformance, IndexedDrawsFromBuffersWithBaseVertex) {
  for (Format indexFormat : {Format::Index16, Format::Index32}) {
    // Fresh fixture for each index format.
    SetUp();
    struct V {
      float x, y, z, rhw;
      Color c;
    };
    // Vertices 0..3 are decoys; the quad starts at vertex 4.
    const V vertices[8] = {{0, 0, 0.5f, 1, 0xFFFF0000},         {1, 0, 0.5f, 1, 0xFFFF0000},
                           {0, 1, 0.5f, 1, 0xFFFF0000},         {1, 1, 0.5f, 1, 0xFFFF0000},
                           {-0.5f, -0.5f, 0.5f, 1, 0xFF00FF00}, {15.5f, -0.5f, 0.5f, 1, 0xFF00FF00},
                           {-0.5f, 15.5f, 0.5f, 1, 0xFF00FF00}, {15.5f, 15.5f, 0.5f, 1, 0xFF00FF00}};
    RefPtr<VertexBuffer> vb;
    ASSERT_EQ(
        gl->CreateVertexBuffer(sizeof vertices, Usage::WriteOnly | Usage::Dynamic, 0x044, Pool::Default, vb.Put()),
        Status::Ok);
    uint8_t* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, Lock::Discard), Status::Ok);
    std::memcpy(data, vertices, sizeof vertices);
    vb->Unlock();
    // size is the stored width of one index; the copy loop below writes that many bytes of each
    // 32-bit value.
    const uint32_t size = indexFormat == Format::Index32 ? 4 : 2;
    RefPtr<IndexBuffer> ib;
    ASSERT_EQ(gl->CreateIndexBuffer(8 * size, 0, indexFormat, Pool::Managed, ib.Put()), Status::Ok);
    const uint32_t indices[8] = {9, 9, 0, 1, 2, 1, 3, 2};  // the first two are skipped by startIndex
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), Status::Ok);
    for (uint32_t i = 0; i < 8; ++i) std::memcpy(data + i * size, &indices[i], size);
    ib->Unlock();
    gl->SetTextureStageState(0, TSS::ColorOp, TextureOp::SelectArg1);
    gl->SetTextureStageState(0, TSS::ColorArg1, TextureArg::Diffuse);
    gl->SetVertexShader(0x044);
    gl->SetStreamSource(0, vb.get(), sizeof(V));
    // Base vertex 4 matters here: from startIndex 2 the indices 0,1,2 and 1,3,2 become vertices
    // 4,5,6 and 5,7,6, which form the green quad. Ignoring the base would draw the red decoys near
    // pixel 0 and leave the centre uncovered.
    gl->SetIndices(ib.get(), 4);
    ASSERT_EQ(gl->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 2, 2), Status::Ok);
    const std::vector<uint32_t> pixels = ReadBack();
    // The first pixel, the centre and the image's last pixel must all come from the green
    // vertices.
    EXPECT_EQ(pixels[0], 0xFF00FF00u);
    EXPECT_EQ(pixels[8 * kWidth + 8], 0xFF00FF00u);
    EXPECT_EQ(pixels[kWidth * kHeight - 1], 0xFF00FF00u);

    // Changing the buffer's contents shows at the next draw.
    ASSERT_EQ(vb->Lock(4 * sizeof(V), 4 * sizeof(V), &data, 0), Status::Ok);
    for (int i = 0; i < 4; ++i) reinterpret_cast<V*>(data)[i].c = 0xFF0000FF;
    vb->Unlock();
    // Same draw with the same bound buffers; only the vertex colours changed.
    gl->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 2, 2);
    EXPECT_EQ(Centre(), 0xFF0000FFu) << "index format " << uint32_t(indexFormat);
  }
}

TEST_F(ResourceConformance, IndexedUserPointerDraw) {
  struct V {
    float x, y, z, rhw;
    Color c;
  } const vertices[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFF808080},
                         {15.5f, -0.5f, 0.5f, 1, 0xFF808080},
                         {-0.5f, 15.5f, 0.5f, 1, 0xFF808080},
                         {15.5f, 15.5f, 0.5f, 1, 0xFF808080}};
  const uint16_t indices[4] = {0, 1, 2, 3};
  gl->SetTextureStageState(0, TSS::ColorOp, TextureOp::SelectArg1);
  gl->SetTextureStageState(0, TSS::ColorArg1, TextureArg::Diffuse);
  gl->SetVertexShader(0x044);
  ASSERT_EQ(
      gl->DrawIndexedPrimitiveUP(PrimitiveType::TriangleStrip, 0, 4, 2, indices, Format::Index16, vertices, sizeof(V)),
      Status::Ok);
  EXPECT_EQ(Centre(), 0xFF808080u);
}

TEST_F(ResourceConformance, LevelBiasSelectsAFinerMipLevel) {
  // 64x64 drawn on 16x16 pixels: level 2 fits; a bias of -1 picks level 1.
  const uint32_t levelColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF};
  // Each bias gets a fresh fixture and texture.
  for (float bias : {0.0f, -1.0f}) {
    SetUp();
    RefPtr<Texture> t;
    // A level count of 0 asks for the full chain 64, 32, 16, 8, 4, 2, 1, which is the 7 levels
    // checked next.
    ASSERT_EQ(gl->CreateTexture(64, 64, 0, 0, Format::A8R8G8B8, Pool::Managed, t.Put()), Status::Ok);
    ASSERT_EQ(t->GetLevelCount(), 7u);
    for (uint32_t level = 0; level < 7; ++level) FillTexture(*t, level, levelColours[level]);
    gl->SetTexture(0, t.get());
    gl->SetTextureStageState(0, TSS::ColorOp, TextureOp::SelectArg1);
    gl->SetTextureStageState(0, TSS::MinFilter, TextureFilter::Linear);
    gl->SetTextureStageState(0, TSS::MagFilter, TextureFilter::Linear);
    // Point mip filtering takes a single level, so the centre shows exactly one level's colour
    // instead of a blend of two.
    gl->SetTextureStageState(0, TSS::MipFilter, TextureFilter::Point);
    // FloatBits passes the float's bit pattern as the uint32_t state value.
    gl->SetTextureStageState(0, TSS::MipMapLodBias, FloatBits(bias));
    gl->SetVertexShader(kScreenFvf);
    const ScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0, 0, 0},
                                  {15.5f, -0.5f, 0.5f, 1, 0, 0, 1, 0},
                                  {-0.5f, 15.5f, 0.5f, 1, 0, 0, 0, 1},
                                  {15.5f, 15.5f, 0.5f, 1, 0, 0, 1, 1}};
    gl->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(ScreenVertex));
    EXPECT_EQ(Centre(), levelColours[bias == 0 ? 2 : 1]) << "bias " << bias;
  }
}

TEST_F(ResourceConformance, RefusesResourcesOfAnotherBackend) {
  RefPtr<Texture> texture;
  RefPtr<VertexBuffer> vb;
  RefPtr<IndexBuffer> ib;
  ASSERT_EQ(ref->CreateTexture(2, 2, 1, 0, Format::A8R8G8B8, Pool::Managed, texture.Put()), Status::Ok);
  ASSERT_EQ(ref->CreateVertexBuffer(64, 0, 0x002, Pool::Managed, vb.Put()), Status::Ok);
  ASSERT_EQ(ref->CreateIndexBuffer(64, 0, Format::Index16, Pool::Managed, ib.Put()), Status::Ok);
  // gl must refuse resources made by the ref device, returning InvalidCall for each.
  EXPECT_EQ(gl->SetTexture(0, texture.get()), Status::InvalidCall);
  EXPECT_EQ(gl->SetStreamSource(0, vb.get(), 12), Status::InvalidCall);
  EXPECT_EQ(gl->SetIndices(ib.get(), 0), Status::InvalidCall);
  // The refused SetTexture leaves stage 0 unbound.
  RefPtr<Texture> bound;
  gl->GetTexture(0, bound.Put());
  EXPECT_FALSE(bound);
}

TEST_F(ResourceConformance, PresentCopiesTheBackBufferIntoTheWindowTopUp) {
  GLuint window = 0, colour = 0;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  // Allocated with no data, so only the device's Present writes into it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &window);
  glBindFramebuffer(GL_FRAMEBUFFER, window);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  PresentParameters p;
  p.backBufferWidth = kWidth;
  p.backBufferHeight = kHeight;
  // The device asks this callback for the framebuffer to present into.
  Result<RefPtr<Device>> r = CreateGlDevice({p, [window] { return window; }});
  ASSERT_TRUE(r) << r.reason();
  const Rect topRow{0, 0, int32_t(kWidth), 1};
  r.value()->Clear(0, nullptr, ClearFlag::Target, 0xFF000000, 1.0f, 0);
  // Only the top row, in the device's top-down coordinates, turns orange.
  r.value()->Clear(1, &topRow, ClearFlag::Target, 0xFFFF8000, 1.0f, 0);
  ASSERT_EQ(r.value()->Present(), Status::Ok);
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(GLuint(bound), window) << "the window's framebuffer stays bound";
  uint32_t top = 0, bottom = 0;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, window);
  // GL numbers rows bottom up, so row kHeight - 1 is the device's row 0. Finding orange there
  // shows Present wrote the rows top-down into the window.
  glReadPixels(3, kHeight - 1, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &top);
  glReadPixels(3, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &bottom);
  EXPECT_EQ(top, 0xFFFF8000u) << "GL's last row is the window's top";
  EXPECT_EQ(bottom, 0xFF000000u);
  // The device is released before the framebuffer and texture it was given are deleted.
  r.value().Reset();
  glDeleteFramebuffers(1, &window);
  glDeleteTextures(1, &colour);
}

}  // namespace
}  // namespace platform
