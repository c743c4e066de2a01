// Vertex processing on GL against the reference: lighting, generated and transformed texture
// coordinates with the padding rule, address modes, user clip planes and cylindrical wrapping.
#include <gtest/gtest.h>

#include <cmath>

#include "gl_fixture.h"
#include "platform/math/matrix.h"

namespace platform {
namespace {

using TSS = TextureStageState;

// Sixteen opaque, distinct texels for a 4 by 4 texture, so sampling the wrong one changes the
// colour; texel 1, for example, is (16, 244, 67).
std::vector<uint32_t> Pattern() {
  std::vector<uint32_t> t;
  for (uint32_t i = 0; i < 16; ++i) t.push_back(ColorArgb(255, i * 16, 255 - i * 11, (i * 67) % 256));
  return t;
}

class PipelineConformance : public GlFixture {
 protected:
  // Lighting off, the pixel shows the vertex colour.
  static void UnlitDiffuse(Device& d) {
    // Static so it can be passed straight to Both or called from inside another setup lambda.
    d.SetRenderState(RenderState::Lighting, 0u);
    d.SetTextureStageState(0, TSS::ColorOp, TextureOp::SelectArg1);
    d.SetTextureStageState(0, TSS::ColorArg1, TextureArg::Diffuse);
  }
  // Leaves ColorArg1 and AlphaArg1 untouched, so what stage 0 selects is whatever those states
  // already hold.
  void SelectTextureOnly() {
    Both([](Device& d) {
      d.SetRenderState(RenderState::Lighting, 0u);
      d.SetTextureStageState(0, TSS::ColorOp, TextureOp::SelectArg1);
      d.SetTextureStageState(0, TSS::AlphaOp, TextureOp::SelectArg1);
    });
  }
};

// Only the type, direction and two colours are set; all other fields keep Light's constructed
// values.
Light Directional(Vector3 direction, ColorValue diffuse, ColorValue specular) {
  Light l;
  l.type = LightType::Directional;
  l.direction = direction;
  l.diffuse = diffuse;
  l.specular = specular;
  return l;
}

// The normal is constant over the quad, and each case that enables SpecularEnable has LocalViewer
// off, so the lit colour does not depend on position and per-pixel reference evaluation is exact.
TEST_F(PipelineConformance, DirectionalLightingWithMaterials) {
  struct Case {
    const char* name;
    bool colorVertex, specular, localViewer;
    Vector3 normal;
    Color ambient;
  };
  // Facing away: taking the light vector as the negated direction, normal (0, 0, 1) gives -0.8 for
  // light 0 and 0 for light 1, so only ambient and emissive remain.
  const Case cases[] = {
      {"VertexColourIsTheDiffuseMaterial", true, false, true, {0.3f, 0.4f, -0.8f}, 0},
      {"MaterialWhenVertexColoursAreOff", false, false, true, {0.3f, 0.4f, -0.8f}, ColorArgb(0, 40, 30, 20)},
      {"SpecularAddedAfterTheStages", true, true, false, {0.1f, 0.5f, -0.8f}, 0},
      {"UnnormalisedNormalsStayUnnormalised", true, false, true, {0.6f, 0.8f, -1.6f}, 0},
      {"FacingAwayLeavesAmbientAndEmissive", false, true, false, {0.0f, 0.0f, 1.0f}, ColorArgb(0, 60, 60, 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh devices per case, so no state carries over from the previous case.
    SetUp();
    Both([&](Device& d) {
      Material m;
      m.diffuse = {0.8f, 0.6f, 0.4f, 0.7f};
      m.ambient = {0.5f, 0.5f, 0.5f, 1};
      m.specular = {1, 1, 1, 1};
      m.emissive = {0.05f, 0.1f, 0.0f, 0};
      m.power = 20;
      d.SetMaterial(m);
      d.SetLight(0, Directional({-0.4f, -0.3f, 0.8f}, {2, 2, 2, 1}, {1, 1, 1, 1}));
      d.SetLight(1, Directional({0, -1, 0}, {0.6f, 0.6f, 0.6f, 1}, {0.3f, 0.3f, 0.3f, 1}));
      d.LightEnable(0, true);
      d.LightEnable(1, true);
      d.SetRenderState(RenderState::ColorVertex, uint32_t(c.colorVertex));
      d.SetRenderState(RenderState::SpecularEnable, uint32_t(c.specular));
      d.SetRenderState(RenderState::LocalViewer, uint32_t(c.localViewer));
      d.SetRenderState(RenderState::Ambient, c.ambient);
      d.SetTextureStageState(0, TSS::ColorOp, TextureOp::SelectArg1);
      d.SetTextureStageState(0, TSS::ColorArg1, TextureArg::Diffuse);
      d.SetTextureStageState(0, TSS::AlphaOp, TextureOp::SelectArg1);
      d.SetTextureStageState(0, TSS::AlphaArg1, TextureArg::Diffuse);
    });
    const Vector3 n = c.normal;
    const WorldAttributes at = [n](float x, float y) {
      return WorldVertex{x, y, 0.5f, n.x, n.y, n.z, ColorArgb(200, 120, 220, 60), 0, 0};
    };
    DrawWorldQuad(at);
    ExpectWorldQuadMatches(at, 0, 1);
  }
}

// Point and spot lighting depend on each vertex's position, so the quad is checked against corner
// lighting interpolated over its triangles.
TEST_F(PipelineConformance, PointAndSpotLightsAttenuateAndCut) {
  auto point = [](Vector3 at, float range) {
    Light l;
    l.type = LightType::Point;
    l.position = at;
    l.range = range;
    l.attenuation0 = 0.5f;
    l.attenuation1 = 0.8f;
    l.diffuse = {1, 0.9f, 0.8f, 1};
    l.specular = {1, 1, 1, 1};
    l.ambient = {0.2f, 0.1f, 0.0f, 0};
    return l;
  };
  Light spot = point({0.3f, 0.2f, -0.5f}, 100);
  spot.type = LightType::Spot;
  spot.direction = {-0.5f, -0.3f, 1};
  spot.theta = 0.5f;
  spot.phi = 1.5f;
  spot.falloff = 1;
  // With range 2 around (1.2, 1.2, 0.2), the top-right corner at (1.2, 1.2, 0.5) lies 0.3 away and
  // is lit, while the bottom-left corner lies about 3.41 away, past the range.
  const struct {
    const char* name;
    Light light;
  } cases[] = {
      {"PointLightFallsOffWithDistance", point({0.4f, -0.3f, 0.1f}, 100)},
      {"PointLightRangeCutsFarCorners", point({1.2f, 1.2f, 0.2f}, 2.0f)},
      {"SpotLightConeAndPenumbra", spot},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Both([&](Device& d) {
      Material m;
      m.diffuse = {0.9f, 0.8f, 0.7f, 1};
      m.ambient = {1, 1, 1, 1};
      m.specular = {0.5f, 0.5f, 0.5f, 1};
      m.power = 8;
      d.SetMaterial(m);
      d.SetLight(0, c.light);
      d.LightEnable(0, true);
      d.SetRenderState(RenderState::ColorVertex, 0u);
      d.SetRenderState(RenderState::SpecularEnable, 1u);
      d.SetTextureStageState(0, TSS::ColorOp, TextureOp::SelectArg1);
      d.SetTextureStageState(0, TSS::ColorArg1, TextureArg::Diffuse);
    });
    const WorldAttributes at = [](float x, float y) {
      return WorldVertex{x, y, 0.5f, 0.1f * x, 0.1f * y, -1, 0xFFFFFFFF, 0, 0};
    };
    DrawWorldQuad(at);
    ExpectWorldQuadGouraud(at, 1);
  }
}

// Pixel 40 is row 2, column 8; the whole-quad check then allows no error at all.
TEST_F(PipelineConformance, LightingOffPassesVertexColours) {
  Both(UnlitDiffuse);
  const WorldAttributes at = [](float x, float y) {
    return WorldVertex{x, y, 0.5f, 0, 0, -1, ColorArgb(255, 10, 20, 30), 0, 0};
  };
  DrawWorldQuad(at);
  EXPECT_EQ(ReadBack()[40], ColorArgb(255, 10, 20, 30));
  ExpectWorldQuadMatches(at, 0, 0);
}

TEST_F(PipelineConformance, CameraNormalCoordinatesWithTheirTransform) {
  // The camera-space normal is padded to (x, y, z, 1): the translation sits in the fourth row.
  Matrix highlight;
  // The entries set make u take 0.5 of x, 0.1 of z and 0.5 from the padding, and v take -0.5 of y
  // plus 0.5; m[2][2] and m[3][3] are zeroed so z and the padding feed nothing else.
  highlight.m[0][0] = 0.5f;
  highlight.m[1][1] = -0.5f;
  highlight.m[2][0] = 0.1f;
  highlight.m[2][2] = 0;
  highlight.m[3][0] = 0.5f;
  highlight.m[3][1] = 0.5f;
  highlight.m[3][3] = 0;
  for (bool scaledWorld : {false, true}) {
    SCOPED_TRACE(scaledWorld ? "scaled world" : "identity world");
    SetUp();
    BindTexture(0, 4, 4, Format::A8R8G8B8, Pattern());
    SelectTextureOnly();
    Both([&](Device& d) {
      d.SetTextureStageState(0, TSS::TexCoordIndex, TexCoordIndex::CameraSpaceNormal | 0);
      d.SetTextureStageState(0, TSS::TextureTransformFlags, TextureTransform::Count2);
      // Clamp keeps generated coordinates outside 0..1 on edge texels on both devices.
      d.SetTextureStageState(0, TSS::AddressU, TextureAddress::Clamp);
      d.SetTextureStageState(0, TSS::AddressV, TextureAddress::Clamp);
      d.SetTransform(TransformKind::Texture0, highlight);
      // A flattened world: normals go through the inverse transpose, so their z doubles.
      if (scaledWorld) d.SetTransform(TransformKind::World, MatrixScaling(1, 1, 0.5f));
    });
    const WorldAttributes at = [](float x, float y) {
      return WorldVertex{x, y, 0.5f, 0.8f * x, 0.7f * y, -0.5f, 0xFFFFFFFF, 0, 0};
    };
    DrawWorldQuad(at);
    // Size 4 skips pixels near texel boundaries of the point-sampled texture, where tiny rounding
    // differences pick a neighbouring texel.
    ExpectWorldQuadMatches(at, 4, 1);
  }
}

// The second case moves the offsets to the fourth row, where both devices must ignore them for
// two-component sets.
TEST_F(PipelineConformance, TwoComponentSetsTakeTheirTranslationFromTheThirdRow) {
  const struct {
    const char* name;
    int translationRow;
  } cases[] = {{"third row moves", 2}, {"fourth row is ignored", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    BindTexture(0, 4, 4, Format::A8R8G8B8, Pattern());
    SelectTextureOnly();
    Matrix rect;
    rect.m[0][0] = 0.5f;
    rect.m[1][1] = 0.5f;
    // For row 2, u' = 0.5u + 0.25: at pixel 0 the stored u of 0.2 / 2.4 ≈ 0.083 becomes about
    // 0.292.
    rect.m[c.translationRow][0] = 0.25f;
    rect.m[c.translationRow][1] = 0.5f;
    Both([&](Device& d) {
      d.SetTextureStageState(0, TSS::TextureTransformFlags, TextureTransform::Count2);
      d.SetTransform(TransformKind::Texture0, rect);
    });
    const WorldAttributes at = [](float x, float y) {
      return WorldVertex{x, y, 0.5f, 0, 0, -1, 0xFFFFFFFF, (x + 1.2f) / 2.4f, (1.2f - y) / 2.4f};
    };
    DrawWorldQuad(at);
    ExpectWorldQuadMatches(at, 4, 1);
  }
}

// Across the visible pixels u runs from -0.9 to 1.725 and v from -0.8 to about 1.64, so each mode
// decides texels both below 0 and above 1.
TEST_F(PipelineConformance, AddressModesOutsideTheUnitSquare) {
  for (TextureAddress mode : {TextureAddress::Wrap, TextureAddress::Mirror, TextureAddress::Clamp}) {
    SCOPED_TRACE(uint32_t(mode));
    SetUp();
    BindTexture(0, 4, 4, Format::A8R8G8B8, Pattern());
    SelectTextureOnly();
    Both([&](Device& d) {
      d.SetTextureStageState(0, TSS::AddressU, mode);
      d.SetTextureStageState(0, TSS::AddressV, mode);
    });
    const WorldAttributes at = [](float x, float y) {
      return WorldVertex{x, y, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0.5f + 1.4f * x, 0.5f - 1.3f * y};
    };
    DrawWorldQuad(at);
    ExpectWorldQuadMatches(at, 4, 1);
  }
}

// Linear filtering has no hard texel edges to skip, so size 0 compares every pixel with two steps
// of tolerance; coordinates stay between about 0.05 and 0.9.
TEST_F(PipelineConformance, LinearFilteringWithinTwoSteps) {
  BindTexture(0, 4, 4, Format::A8R8G8B8, Pattern());
  SelectTextureOnly();
  Both([](Device& d) {
    d.SetTextureStageState(0, TSS::MagFilter, TextureFilter::Linear);
    d.SetTextureStageState(0, TSS::MinFilter, TextureFilter::Linear);
  });
  const WorldAttributes at = [](float x, float y) {
    return WorldVertex{x, y, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0.5f + 0.45f * x, 0.5f - 0.4f * y};
  };
  DrawWorldQuad(at);
  ExpectWorldQuadMatches(at, 0, 2);
}

// Vertices shift x by -0.5 and the world transform adds it back, so object and world x differ by
// 0.5. Pixel 9 of row 8 sits at world x 0.125 and is kept; its object x of -0.375 would be clipped
// if the plane acted in object space.
TEST_F(PipelineConformance, UserClipPlanesAreInWorldSpace) {
  const WorldAttributes at = [](float x, float y) {
    return WorldVertex{x - 0.5f, y, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0};
  };
  std::vector<uint32_t> pixels;
  // The clipping plane first or last among the enabled ones, with and without the wrapping geometry stage.
  for (uint32_t clipping : {0u, 5u}) {
    for (uint32_t wrap : {0u, uint32_t(WrapCoord::U)}) {
      SCOPED_TRACE("plane " + std::to_string(clipping) + (wrap ? ", wrapped" : ""));
      Both([&](Device& d) {
        UnlitDiffuse(d);
        d.SetTransform(TransformKind::World, MatrixTranslation(0.5f, 0, 0));
        for (uint32_t i = 0; i < kMaxClipPlanes; ++i)
          d.SetClipPlane(i, i == clipping ? Plane{1, 0, 0, 0} : Plane{0, 0, 0, 1});
        // Planes 1 and 2 are always on: the mask is 7 for plane 0 and 0x26 for plane 5.
        d.SetRenderState(RenderState::ClipPlaneEnable, (1u << clipping) | 6u);
        d.SetRenderState(RenderState::Wrap0, wrap);
      });
      // No SetUp runs between passes, so the buffers are cleared here instead.
      Both([](Device& d) { d.Clear(0, nullptr, ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000u, 1.0f, 0); });
      DrawWorldQuad(at);
      pixels = ReadBack();
      EXPECT_EQ(pixels[8 * kWidth + 6], 0xFF000000u) << "world x < 0 is clipped";
      EXPECT_EQ(pixels[8 * kWidth + 9], 0xFFFFFFFFu) << "world x > 0 is kept";
    }
  }

  // Pre-transformed vertices are never clipped by user planes.
  Both([](Device& d) { d.SetTextureStageState(0, TSS::ColorArg1, TextureArg::Diffuse); });
  // The last pass's planes are still enabled; pixel 2 of row 8 is where the world quad was
  // clipped, yet the pre-transformed quad must colour it.
  DrawScreenQuad(0xFF0000FF, 0);
  pixels = ReadBack();
  EXPECT_EQ(pixels[8 * kWidth + 2], 0xFF0000FFu);
}

// Only stored is drawn; the others give what each mode should show. At pixel 8 (x = 0) the wrapped
// u is 1.05 and the straight one 0.55.
TEST_F(PipelineConformance, WrapTakesTheShortWayAcrossTheSeam) {
  // u runs 0.8 -> 1.3 across the quad but the corners store 0.8 and 0.3.
  const WorldAttributes unwrapped = [](float x, float y) {
    return WorldVertex{x, y, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0.8f + 0.5f * (x + 1.2f) / 2.4f, 0.3f + 0.1f * y};
  };
  const WorldAttributes stored = [&](float x, float y) {
    WorldVertex v = unwrapped(x, y);
    // The left corners keep 0.8 and the right corners' 1.3 becomes 0.3.
    v.u -= std::floor(v.u);
    return v;
  };
  // Without wrapping the corners' 0.8 and 0.3 interpolate straight, backwards through 0.5.
  const WorldAttributes straight = [&](float x, float y) {
    WorldVertex v = unwrapped(x, y);
    v.u = 0.8f - 0.5f * (x + 1.2f) / 2.4f;
    return v;
  };
  for (bool wrap : {true, false}) {
    SCOPED_TRACE(wrap ? "wrap on" : "wrap off");
    SetUp();
    BindTexture(0, 4, 4, Format::A8R8G8B8, Pattern());
    SelectTextureOnly();
    Both([&](Device& d) { d.SetRenderState(RenderState::Wrap0, wrap ? WrapCoord::U : 0u); });
    DrawWorldQuad(stored);
    ExpectWorldQuadMatches(wrap ? unwrapped : straight, 4, 1);
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Every generated variant must build: a draw the device cannot build a program for fails.
TEST_F(PipelineConformance, RarelyUsedVariantsBuildAndDraw) {
  struct Variant {
    const char* name;
    uint32_t fvf;
    PrimitiveType type;
    std::function<void(Device&)> setup;
  };
  const Variant variants[] = {
      {"LitWithoutNormals", 0x142, PrimitiveType::TriangleList, [](Device& d) { d.LightEnable(0, true); }},
      {"PositionOnlyPoints", 0x002, PrimitiveType::PointList, [](Device& d) { d.LightEnable(1, true); }},
      {"ReflectionVector", 0x152, PrimitiveType::TriangleList,
       [](Device& d) {
         d.SetTextureStageState(0, TSS::TexCoordIndex, TexCoordIndex::CameraSpaceReflectionVector);
         d.SetTextureStageState(0, TSS::TextureTransformFlags, TextureTransform::Count3);
       }},
      {"ProjectedCameraPosition", 0x152, PrimitiveType::TriangleList,
       [](Device& d) {
         d.SetTextureStageState(0, TSS::TexCoordIndex, TexCoordIndex::CameraSpacePosition);
         d.SetTextureStageState(0, TSS::TextureTransformFlags, TextureTransform::Count3 | TextureTransform::Projected);
       }},
      {"OneThreeAndFourComponentSets",
       Fvf::Xyz | Fvf::Tex3 | Fvf::TexCoordSize1(0) | Fvf::TexCoordSize3(1) | Fvf::TexCoordSize4(2),
       PrimitiveType::TriangleList,
       [](Device& d) {
         for (uint32_t s = 0; s < 3; ++s) d.SetTextureStageState(s, TSS::ColorOp, TextureOp::Modulate);
       }},
      {"WrappedPretransformed", kScreenFvf, PrimitiveType::TriangleStrip,
       [](Device& d) { d.SetRenderState(RenderState::Wrap0, WrapCoord::U | WrapCoord::V); }},
      {"WrappedLinesNeedNoGeometryStage", 0x152, PrimitiveType::LineStrip,
       [](Device& d) { d.SetRenderState(RenderState::Wrap0, WrapCoord::U); }},
      {"WrappedClippedTriangles", 0x2D2, PrimitiveType::TriangleList,
       [](Device& d) {
         d.SetRenderState(RenderState::Wrap1, WrapCoord::V);
         d.SetTextureStageState(1, TSS::ColorOp, TextureOp::Modulate);
         d.SetRenderState(RenderState::ClipPlaneEnable, 3u);
       }},
      {"FlatWrappedTriangles", 0x152, PrimitiveType::TriangleList,
       [](Device& d) {
         d.SetRenderState(RenderState::ShadeMode, Shade::Flat);
         d.SetRenderState(RenderState::Wrap0, WrapCoord::U);
       }},
      {"PointFill", 0x152, PrimitiveType::TriangleList,
       [](Device& d) { d.SetRenderState(RenderState::FillMode, Fill::Point); }},
      {"NeverPassingAlphaTest", 0x152, PrimitiveType::TriangleList,
       [](Device& d) {
         d.SetRenderState(RenderState::AlphaTestEnable, 1u);
         d.SetRenderState(RenderState::AlphaFunc, Cmp::Never);
       }},
      {"NotEqualAlphaTest", 0x152, PrimitiveType::TriangleList,
       [](Device& d) {
         d.SetRenderState(RenderState::AlphaTestEnable, 1u);
         d.SetRenderState(RenderState::AlphaFunc, Cmp::NotEqual);
       }},
      {"AlphaReplicateAndLessEqual", 0x152, PrimitiveType::TriangleFan,
       [](Device& d) {
         d.SetTextureStageState(0, TSS::ColorArg2,
                                TextureArg::Diffuse | TextureArg::AlphaReplicate | TextureArg::Complement);
         d.SetRenderState(RenderState::AlphaTestEnable, 1u);
         d.SetRenderState(RenderState::AlphaFunc, Cmp::LessEqual);
       }},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    SetUp();
    // Only the GL device draws, since the check is that the draw succeeds, not its pixels.
    v.setup(*gl);
    gl->SetVertexShader(v.fvf);
    const uint32_t stride = LayoutOfFvf(v.fvf).stride;
    // Four vertices' worth of floats covers one primitive of any type used here: three vertices
    // for a list, fan or strip triangle, two for a line, one for a point.
    std::vector<float> vertices(4 * stride / 4);
    // Arbitrary finite values from 0 to 0.6; no pixel is checked.
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = 0.1f * float(i % 7);
    EXPECT_EQ(gl->DrawPrimitiveUP(v.type, 1, vertices.data(), stride), Status::Ok);
  }
}

}  // namespace
}  // namespace platform
