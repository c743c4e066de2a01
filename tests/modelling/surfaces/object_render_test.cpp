// The object passes on the recording device: which pass an object draws in, the maps and stages of each
// draw in every render mode, the mirrored copy, the lights, software lightmap coordinates, displacement
// and the copy-out of geometry.
#include "modelling/surfaces/object_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "draw/view_axes.h"
#include "modelling/surfaces/object_properties.h"
#include "modelling/surfaces/scene_object.h"
#include "platform/math/angles.h"
#include "platform/math/vector.h"
#include "tests/support/fake_texture_names.h"
#include "tests/support/recording_device_helpers.h"

using namespace platform;

namespace {

using TSS = TextureStageState;

// Map() and Bump() use the same offset to find what a stage should hold.
constexpr int kIndexBase = 10;  // map kind k lives at texture index 10 + k

// Each test gets an 8 x 8 recording device, nine maps with their own bump textures bound to slots
// 0..8, published view axes, and a one-quad object facing along -z.
class ObjectRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = MakeRecordingDevice(8, 8);
    ASSERT_TRUE(device);
    // Slot k gets the map at index 10 + k; every map is named after its kind and has height 128.
    for (int k = 0; k < 9; ++k) {
      PutMap(kIndexBase + k, "maps/map" + std::to_string(k) + ".jpg", 128);
      object.SetTextureIndex(k, kIndexBase + k);
    }
    ViewAxes axes;  // looking along +z, up +y, right -x
    // Rendering and the software lightmap coordinates both read the published axes.
    PublishViewAxes(axes);
    BuildQuad({0, 0, -1});
  }

  // Reallocates the buffer with four corners in the z = 0 plane that share one normal, and one
  // quad, which draws as the two triangles the draw checks expect.
  void BuildQuad(Vec3 normal) {
    GeometryBuffer& g = object.Geometry();
    g.Allocate(4, 2);
    for (const Vec3& p : {Vec3{-1, -1, 0}, Vec3{1, -1, 0}, Vec3{-1, 1, 0}, Vec3{1, 1, 0}}) {
      GeometryVertex v;
      v.position = p;
      v.normal = normal;
      g.AddVertex(v);
    }
    g.AddQuad(0, 1, 2, 3);
  }

  // A 2 x 2 map whose first byte is `height`, with a bump texture of its own.
  void PutMap(int index, std::string name, uint8_t height) {
    // Each map gets its own V8U8 bump texture; the fill callback returns `height` for every texel.
    RefPtr<Texture> bump;
    device->CreateTexture(2, 2, 1, 0, Format::V8U8, Pool::Managed, bump.Put());
    textures.Put(index, std::move(name),
                 MakeTestTexture(*device, 2, 2, [&](uint32_t, uint32_t) { return uint32_t{height}; }), bump);
  }

  Texture* Map(MapKind kind) const { return textures.GetTexture(kIndexBase + static_cast<int>(kind)); }
  Texture* Bump() { return textures.GetBumpTexture(kIndexBase + static_cast<int>(MapKind::BumpMap)); }

  // ClearRecord first, so Draws holds only this render's draws; the returned reference lasts until
  // the next Render.
  const std::vector<RecordedDraw>& Render(ObjectPass pass) {
    device->ClearRecord();
    object.Render(*device, pass);
    return device->Draws();
  }

  RefPtr<RecordingDevice> device;
  FakeTextureNames textures;
  SceneObject object;
};

// A plain object draws in pass 0, Fog in pass 1 and Glow in pass 2; with both Fog and Glow set,
// Glow decides.
TEST_F(ObjectRenderTest, AnObjectDrawsOnlyInThePassOfItsBlendMode) {
  struct Case {
    uint32_t flags;
    int pass;
  };
  for (const Case& c :
       {Case{0, 0}, Case{RenderFlag::Fog, 1}, Case{RenderFlag::Glow, 2}, Case{RenderFlag::Fog | RenderFlag::Glow, 2}}) {
    object.SetRenderFlags(c.flags);
    for (int pass = 0; pass < 3; ++pass) {
      ObjectPass p;
      p.pass = pass;
      // An object draws in exactly one of the three passes.
      EXPECT_EQ(Render(p).empty(), pass != c.pass) << "flags " << c.flags << " pass " << pass;
    }
  }
}

TEST_F(ObjectRenderTest, EachRenderModeBindsItsMapsOnItsStages) {
  // What one stage holds at one draw: its texture (null: the stage is off) and its coordinate index.
  struct StageExpect {
    // stage is overwritten by `at` when a shared entry is reused.
    uint32_t stage;
    std::optional<MapKind> map;  // none: the bump texture
    // A disabled entry checks only that the stage is off, so its map and coordinates are ignored.
    bool disabled = false;
    // For sphere-mapped stages the set index is combined with CameraSpaceNormal; `normal | 2`
    // means generated normals on set 2.
    uint32_t coordinates = 0;
  };
  struct DrawExpect {
    std::vector<StageExpect> stages;
    bool additive;
    bool lit;
    uint32_t fvf;
  };
  struct Case {
    RenderMode mode;
    bool bump;
    std::vector<DrawExpect> draws;
  };
  // normal marks a coordinate index that is generated from camera-space normals rather than read
  // from a set.
  const uint32_t normal = TexCoordIndex::CameraSpaceNormal;
  // Copies an expectation onto another stage; it places `off` where each mode stops using stages.
  auto at = [](StageExpect e, uint32_t stage) {
    e.stage = stage;
    return e;
  };
  const StageExpect off{0, MapKind::Detail, true};
  // Best without bump draws twice: base layers blended, then the highlight layers additively.
  // NoDetailOrBumpMaps reuses the second draw unchanged.
  const std::vector<DrawExpect> sphereMaps = {
      {{{0, MapKind::Detail, false, 0},
        {1, MapKind::BaseColour, false, 1},
        {2, MapKind::BaseLight, false, normal | 2},
        at(off, 3)},
       false,
       false,
       0x2D2},
      {{{0, MapKind::HighlightColour, false, 1}, {1, MapKind::Highlight, false, normal | 1}, at(off, 2)},
       true,
       false,
       0x2D2},
  };
  // The lit modes draw once with lighting on; the lightmap modes draw twice, the second
  // additively. Software lightmap modes use another vertex format and set 2.
  const std::vector<Case> cases = {
      {RenderMode::Best, false, sphereMaps},
      {RenderMode::Best,
       true,
       {{{{0, MapKind::Detail, false, 0},
          {1, MapKind::BaseColour, false, 1},
          {2, std::nullopt, false, 1},
          {3, MapKind::BaseLight, false, normal}},
         false,
         false,
         0x2D2},
        {{{0, MapKind::HighlightColour, false, 1},
          {1, std::nullopt, false, 1},
          {2, MapKind::Highlight, false, normal},
          at(off, 3)},
         true,
         false,
         0x2D2}}},
      {RenderMode::NoLightmaps,
       false,
       {{{{0, MapKind::Detail, false, 0}, {1, MapKind::BaseColour, false, 1}, at(off, 2)}, false, true, 0x2D2}}},
      {RenderMode::NoLightmapsOrTextures,
       false,
       {{{at(off, 0), at(off, 1), at(off, 2), at(off, 3)}, false, true, 0x2D2}}},
      {RenderMode::SoftwareLightmaps,
       false,
       {{{{0, MapKind::BaseLight, false, 2}, at(off, 1)}, false, false, 0x3D2},
        {{{0, MapKind::Highlight, false, 2}, at(off, 1)}, true, false, 0x3D2}}},
      {RenderMode::SoftwareLightmapsWithTextures,
       false,
       {{{{0, MapKind::BaseLight, false, 2}, {1, MapKind::BaseColour, false, 1}, at(off, 2)}, false, false, 0x3D2},
        {{{0, MapKind::HighlightColour, false, 1}, {1, MapKind::Highlight, false, 2}, at(off, 2)},
         true,
         false,
         0x3D2}}},
      {RenderMode::NoDetailOrBumpMaps,
       false,
       {{{{0, MapKind::BaseColour, false, 1}, {1, MapKind::BaseLight, false, normal | 1}, at(off, 2)},
         false,
         false,
         0x2D2},
        sphereMaps[1]}},
  };
  // Each mode is rendered once and every draw is checked against its expectation.
  for (const Case& c : cases) {
    ObjectPass pass;
    pass.renderMode = c.mode;
    pass.bump = c.bump;
    const std::vector<RecordedDraw>& draws = Render(pass);
    // A wrong draw count stops this mode, since the per-draw checks would index past the
    // expectations.
    ASSERT_EQ(draws.size(), c.draws.size()) << "mode " << int(c.mode) << " bump " << c.bump;
    for (size_t d = 0; d < draws.size(); ++d) {
      const DeviceState& s = draws[d].state;
      const std::string where =
          "mode " + std::to_string(int(c.mode)) + (c.bump ? " bump" : "") + " draw " + std::to_string(d);
      EXPECT_EQ(s.fvf, c.draws[d].fvf) << where;
      // Without DoubleSided every draw culls counter-clockwise.
      EXPECT_EQ(s.Get(RenderState::CullMode), uint32_t(Cull::CCW)) << where;
      EXPECT_EQ(s.On(RenderState::Lighting), c.draws[d].lit) << where;
      EXPECT_EQ(s.Get(RenderState::DestBlend), uint32_t(c.draws[d].additive ? Blend::One : Blend::InvSrcAlpha))
          << where;
      EXPECT_EQ(draws[d].type, PrimitiveType::TriangleList);
      // The fixture's quad is two triangles.
      EXPECT_EQ(draws[d].primitiveCount, 2u);
      for (const StageExpect& e : c.draws[d].stages) {
        const std::string stage = where + " stage " + std::to_string(e.stage);
        if (e.disabled) {
          EXPECT_EQ(s.Get(e.stage, TSS::ColorOp), uint32_t(TextureOp::Disable)) << stage;
          continue;
        }
        EXPECT_NE(s.Get(e.stage, TSS::ColorOp), uint32_t(TextureOp::Disable)) << stage;
        // An entry without a map expects the bump texture of the bump map's slot.
        EXPECT_EQ(s.textures[e.stage], e.map ? Map(*e.map) : Bump()) << stage;
        EXPECT_EQ(s.Get(e.stage, TSS::TexCoordIndex), e.coordinates) << stage;
        // The bump stage must use BumpEnvMap.
        if (!e.map) {
          EXPECT_EQ(s.Get(e.stage, TSS::ColorOp), uint32_t(TextureOp::BumpEnvMap)) << stage;
        }
      }
    }
    // Every pass leaves its stages off for the next object.
    for (uint32_t stage = 0; stage < 2; ++stage)
      EXPECT_EQ(device->CurrentState().Get(stage, TSS::ColorOp), uint32_t(TextureOp::Disable)) << int(c.mode);
  }
}

// Without `bump`, no stage of any draw uses BumpEnvMap; with it, the first draw bumps on stage 2
// and all four stages filter linearly with a mip bias of -0.5.
TEST_F(ObjectRenderTest, WithoutItsOwnBumpMapAnObjectNeverTakesTheBumpPass) {
  ObjectPass pass;
  pass.renderMode = RenderMode::Best;
  for (const RecordedDraw& draw : Render(pass))
    for (uint32_t stage = 0; stage < 4; ++stage)
      EXPECT_NE(draw.state.Get(stage, TSS::ColorOp), uint32_t(TextureOp::BumpEnvMap));
  pass.bump = true;
  const std::vector<RecordedDraw>& draws = Render(pass);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].state.Get(2, TSS::ColorOp), uint32_t(TextureOp::BumpEnvMap));
  for (uint32_t stage = 0; stage < 4; ++stage) {
    EXPECT_EQ(draws[0].state.Get(stage, TSS::MinFilter), uint32_t(TextureFilter::Linear));
    EXPECT_EQ(draws[0].state.GetFloat(stage, TSS::MipMapLodBias), -0.5f);
  }
}

// The replacement takes the base colour's stage: 1 in most modes, and 0 in NoDetailOrBumpMaps,
// which has no detail stage.
TEST_F(ObjectRenderTest, TheReplacementTextureTakesTheBaseColourStage) {
  RefPtr<Texture> painted;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, painted.Put()), platform::Status::Ok);
  struct Case {
    RenderMode mode;
    uint32_t stage;
  };
  for (const Case& c : {Case{RenderMode::Best, 1}, Case{RenderMode::NoDetailOrBumpMaps, 0},
                        Case{RenderMode::SoftwareLightmapsWithTextures, 1}, Case{RenderMode::NoLightmaps, 1}}) {
    ObjectPass pass;
    pass.renderMode = c.mode;
    pass.replacement = painted.get();
    const std::vector<RecordedDraw>& draws = Render(pass);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].state.textures[c.stage], painted.get()) << int(c.mode);
  }
}

TEST_F(ObjectRenderTest, TheBaseColourIsDrawnThroughTheObjectsTextureRange) {
  const float range[4] = {0.25f, 0.1f, 0.75f, 0.6f};
  // The four range properties follow kTextureBaseU, and their values come back as a 2D rectangle
  // transform on the base colour stage.
  for (int i = 0; i < 4; ++i) object.SetProperty(object_property::kTextureBaseU + i, range[i]);
  struct Case {
    RenderMode mode;
    uint32_t stage;
  };
  for (const Case& c : {Case{RenderMode::Best, 1}, Case{RenderMode::NoDetailOrBumpMaps, 0}}) {
    ObjectPass pass;
    pass.renderMode = c.mode;
    const std::vector<RecordedDraw>& draws = Render(pass);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].state.Transform(TextureTransformOf(c.stage)), MakeRect2D(0.25f, 0.1f, 0.75f, 0.6f))
        << int(c.mode);
    // Count2 means the transform applies to two coordinates.
    EXPECT_EQ(draws[0].state.Get(c.stage, TSS::TextureTransformFlags), TextureTransform::Count2) << int(c.mode);
  }
}

// For a double-sided object every draw is doubled: the first half is the mirrored copy, culled the
// opposite way to the second half, and `face` swaps both cull modes.
TEST_F(ObjectRenderTest, AMirroredCopyIsDrawnFirstWithTheOppositeCulling) {
  object.SetRenderFlags(RenderFlag::DoubleSided);
  struct Case {
    bool face;
    Cull mirrored, normal;
  };
  for (const Case& c : {Case{false, Cull::CW, Cull::CCW}, Case{true, Cull::CCW, Cull::CW}}) {
    // Every render mode is checked for the mirrored halves.
    for (int mode = 0; mode < int(RenderMode::Count); ++mode) {
      ObjectPass pass;
      pass.renderMode = RenderMode(mode);
      pass.face = c.face;
      const std::vector<RecordedDraw>& draws = Render(pass);
      // An odd count would mean a draw without its mirrored partner.
      ASSERT_EQ(draws.size() % 2, 0u);
      ASSERT_FALSE(draws.empty());
      const size_t half = draws.size() / 2;
      for (size_t d = 0; d < draws.size(); ++d)
        EXPECT_EQ(draws[d].state.Get(RenderState::CullMode), uint32_t(d < half ? c.mirrored : c.normal))
            << "mode " << mode << " draw " << d << " face " << c.face;
    }
  }
  // The mirrored copy's sphere map is mirrored too.
  ObjectPass pass;
  // NoDetailOrBumpMaps draws twice, so doubled it gives four draws; draw 0 opens the mirrored half
  // and draw 2 the normal one.
  pass.renderMode = RenderMode::NoDetailOrBumpMaps;
  const std::vector<RecordedDraw>& draws = Render(pass);
  ASSERT_EQ(draws.size(), 4u);
  // Stage 1 holds the sphere-mapped base light, whose highlight matrix is mirrored only in the
  // mirrored half.
  EXPECT_EQ(draws[0].state.Transform(TextureTransformOf(1)), BuildHighlightMatrix(true, 0));
  EXPECT_EQ(draws[2].state.Transform(TextureTransformOf(1)), BuildHighlightMatrix(false, 0));
}

TEST_F(ObjectRenderTest, LitModesUseTwoLightsThatFollowTheView) {
  object.SetProperty(object_property::kBaseLightOrientation, 0.4f);
  // b adds a fixed offset to the orientation property; key is the expected light direction, built
  // from b in the view's up (+y) and right (-x) and pushed along the view direction (+z).
  const float b = 0.4f + 2.5132742f;
  const Vec3 key = Normalize(Vec3{0, 1, 0} * std::cos(b) + Vec3{-1, 0, 0} * std::sin(b) + Vec3{0, 0, 1});
  for (RenderMode mode : {RenderMode::NoLightmaps, RenderMode::NoLightmapsOrTextures}) {
    ObjectPass pass;
    pass.renderMode = mode;
    const std::vector<RecordedDraw>& draws = Render(pass);
    ASSERT_EQ(draws.size(), 1u);
    const DeviceState& s = draws[0].state;
    // Both lights are on in each lit mode.
    EXPECT_TRUE(s.lightEnabled[0] && s.lightEnabled[1]) << int(mode);
    EXPECT_EQ(s.lights[0].type, LightType::Directional);
    EXPECT_NEAR(Length(s.lights[0].direction - key), 0, 1e-6f) << int(mode);
    EXPECT_EQ(s.lights[0].diffuse, (ColorValue{1, 1, 1, 1}));
    // The second light does not depend on the orientation: it always points straight down in world
    // space, with a dimmer diffuse and a small specular.
    EXPECT_EQ(s.lights[1].direction, (Vec3{0, -1, 0}));
    EXPECT_EQ(s.lights[1].diffuse, (ColorValue{0.6f, 0.6f, 0.6f, 1.0f}));
    EXPECT_EQ(s.lights[1].specular, (ColorValue{0.3f, 0.3f, 0.3f, 1.0f}));
    EXPECT_TRUE(s.On(RenderState::Lighting) && s.On(RenderState::SpecularEnable));
  }
}

// Each quad is rebuilt with one normal, uploaded, and its lightmap pair read back from the device
// buffer.
TEST_F(ObjectRenderTest, SoftwareLightmapCoordinatesFollowTheNormalSeenFromTheView) {
  struct Case {
    Vec3 normal;
    bool face, mirrored;
    float u, v;
  };
  // Right is -x and up +y: u = 0.5 - 0.5 (n . right), v = 0.5 - 0.5 (n . up), with n turned for the face and
  // the mirrored copy.
  const Case cases[] = {
      {{0, 0, -1}, false, false, 0.5f, 0.5f}, {{1, 0, 0}, false, false, 1.0f, 0.5f},
      {{0, 1, 0}, false, false, 0.5f, 0.0f},  {{1, 0, 0}, true, false, 0.0f, 0.5f},
      {{0, 1, 0}, false, true, 0.5f, 0.0f},   {{1, 0, 0}, false, true, 0.0f, 0.5f},
  };
  for (const Case& c : cases) {
    BuildQuad(c.normal);
    // Refill must create the device buffer that ComputeSoftwareLightmapCoords writes and this test
    // locks.
    ASSERT_TRUE(object.Refill(*device));
    ASSERT_TRUE(object.ComputeSoftwareLightmapCoords(c.mirrored, c.face));
    uint8_t* bytes = nullptr;
    ASSERT_EQ(object.Geometry().GetDeviceVertexBuffer()->Lock(0, 0, &bytes, Lock::ReadOnly), platform::Status::Ok);
    for (int i = 0; i < 4; ++i) {
      float uv[2];
      // The pair is read at byte 48 of each vertex of stride kSurfaceVertexStride.
      std::memcpy(uv, bytes + i * kSurfaceVertexStride + 48, sizeof uv);
      EXPECT_NEAR(uv[0], c.u, 1e-6f) << c.normal.x << c.normal.y << c.normal.z << c.face << c.mirrored;
      EXPECT_NEAR(uv[1], c.v, 1e-6f) << c.normal.x << c.normal.y << c.normal.z << c.face << c.mirrored;
    }
    object.Geometry().GetDeviceVertexBuffer()->Unlock();
  }
}

// Two vertices and no triangles are too little geometry to draw.
TEST_F(ObjectRenderTest, TooLittleGeometryDrawsNothing) {
  object.Geometry().Allocate(2, 0);
  ObjectPass pass;
  EXPECT_TRUE(Render(pass).empty());
}

// Each case puts a full-height map with the case's name into slot 4 and displaces a fresh quad.
TEST_F(ObjectRenderTest, DisplacementMovesOnlyForAMapOfItsOwnOrWhenPassesAreAsked) {
  struct Case {
    std::string map;
    int passCount;
    float amount;
    bool moves;
  };
  // Shipped defaults are known by name and place, in any case and with either separator; the maps of a
  // document saved where "default" is part of the path are its own.
  const Case cases[] = {
      {"maps/defaultkelpa.jpg", 0, 0.5f, false},
      {"MAPS\\DefaultKelpa.JPG", 0, 0.5f, false},
      {"maps/default.jpg", 0, 0.5f, false},
      {"maps/defaultkelpa.jpg", 2, 0.5f, true},
      {"maps/mine.jpg", 0, 0.5f, true},
      {"?0,Clone?maps/defaultkelpa.jpg.BMP", 0, -0.3f, true},
      {"maps/mine.jpg", 3, 0.5f, true},
      {"maps/mine.jpg", 0, 0.0f, false},
      {"/home/me/defaults/pot_i1.BMP", 0, 0.5f, true},
      {"/home/me/default_i2.BMP", 0, 0.5f, true},
      {"objects\\defaultkelpa.jpg", 0, 0.5f, true},
  };
  for (const Case& c : cases) {
    // At 255 the map's height is 1, so a vertex moves amount * (1 - 0.5) along the normal: 0.5
    // gives z = -0.25, and -0.3 gives z = +0.15.
    PutMap(kIndexBase + 4, c.map, 255);
    BuildQuad({0, 0, -1});
    // A non-zero pass count makes even a shipped default displace.
    object.SetPassCount(c.passCount);
    object.SetProperty(object_property::kKelpaDisplacement, c.amount);
    object.ApplyDisplacement(object.GetTextureSlots());
    // A full-height map moves every vertex by amount x (height - 0.5) along its normal, in however many passes.
    const float z = object.Geometry().Vertices()[0].position.z;
    EXPECT_NEAR(z, c.moves ? -c.amount * 0.5f : 0.0f, 1e-6f) << c.map << " " << c.passCount;
    // A refill is pending afterwards even when nothing moved.
    EXPECT_TRUE(object.Geometry().RefillPending());
  }
}

// The matrix scales by 0.5 with y flipped, mirroring flips x instead, a quarter turn swaps the
// axes, and the translation is always (0.5, 0.5) with z dropped (m22 = 0).
TEST_F(ObjectRenderTest, HighlightMatrixTurnsAndMirrorsTheSphereMap) {
  struct Case {
    bool mirrored;
    float angle, m00, m01, m10, m11;
  };
  for (const Case& c : {Case{false, 0, 0.5f, 0, 0, -0.5f}, Case{true, 0, -0.5f, 0, 0, 0.5f},
                        Case{false, platform::kHalfPi, 0, 0.5f, 0.5f, 0}}) {
    const Matrix m = BuildHighlightMatrix(c.mirrored, c.angle);
    EXPECT_NEAR(m.m[0][0], c.m00, 1e-6f);
    EXPECT_NEAR(m.m[0][1], c.m01, 1e-6f);
    EXPECT_NEAR(m.m[1][0], c.m10, 1e-6f);
    EXPECT_NEAR(m.m[1][1], c.m11, 1e-6f);
    EXPECT_EQ(m.m[3][0], 0.5f);
    EXPECT_EQ(m.m[3][1], 0.5f);
    EXPECT_EQ(m.m[2][2], 0.0f);
  }
}

// EmitGeometry appends to shared output vectors, adding its base to every index; indices start at
// 5 even though the first vertex goes to slot 0.
TEST_F(ObjectRenderTest, CopiedGeometryIsReflectedWithOutwardWinding) {
  GeometryBuffer& g = object.Geometry();
  g.Allocate(3, 1);
  for (const Vec3& p : {Vec3{3, 0, 0}, Vec3{3, 1, 0}, Vec3{2, 0, 1}}) {
    GeometryVertex v;
    v.position = p;
    v.normal = {1, 0, 0};
    v.u1 = p.y;
    g.AddVertex(v);
  }
  g.AddTriangle({{0, 1, 2}});
  std::vector<uint32_t> indices;
  std::vector<EmittedVertex> vertices;
  EmitGeometry(g, 5, nullptr, indices, vertices);
  const MirrorPlane plane{{1, 0, 0}, {1, 0, 0}};
  // Base 8 for the second copy, reflected in the plane through x = 1 with normal +x.
  EmitGeometry(g, 8, &plane, indices, vertices);
  // The mirrored triangle's first two indices swap, 9 8 10, so its winding still faces outward
  // after reflection.
  EXPECT_EQ(indices, (std::vector<uint32_t>{5, 6, 7, 9, 8, 10}));
  ASSERT_EQ(vertices.size(), 6u);
  EXPECT_EQ(vertices[0].position, (Vec3{3, 0, 0}));
  // Reflecting x = 3 in x = 1 gives -1, and (2, 0, 1) becomes (0, 0, 1).
  EXPECT_EQ(vertices[3].position, (Vec3{-1, 0, 0}));
  EXPECT_EQ(vertices[5].position, (Vec3{0, 0, 1}));
  EXPECT_EQ(vertices[3].normal, (Vec3{-1, 0, 0}));
  // The emitted u comes from u1, here the y of (3, 1, 0).
  EXPECT_EQ(vertices[4].u, 1.0f);
}

}  // namespace
