// The texture-stage combiner on GL against the reference combiner, one case a line.
#include <gtest/gtest.h>

#include "gl_fixture.h"

namespace platform {
namespace {

using TSS = TextureStageState;
namespace A = TextureArg;

// A 4x4 texture with every texel different, alpha included.
std::vector<uint32_t> Pattern() {
  std::vector<uint32_t> t;
  // Each channel is a different function of i, with only the last one wrapped to a byte, so a
  // lookup of the wrong texel changes the colour.
  for (uint32_t i = 0; i < 16; ++i) t.push_back(ColorArgb(40 + i * 13, i * 16, 255 - i * 11, (i * 67) % 256));
  return t;
}

void Stage(Device& d, uint32_t stage, TextureOp colorOp, uint32_t colorArg1, uint32_t colorArg2, TextureOp alphaOp,
           uint32_t alphaArg1, uint32_t alphaArg2) {
  d.SetTextureStageState(stage, TSS::ColorOp, colorOp);
  d.SetTextureStageState(stage, TSS::ColorArg1, colorArg1);
  d.SetTextureStageState(stage, TSS::ColorArg2, colorArg2);
  d.SetTextureStageState(stage, TSS::AlphaOp, alphaOp);
  d.SetTextureStageState(stage, TSS::AlphaArg1, alphaArg1);
  d.SetTextureStageState(stage, TSS::AlphaArg2, alphaArg2);
  // Every stage reads texture coordinate set 0.
  d.SetTextureStageState(stage, TSS::TexCoordIndex, 0u);
}

struct CombinerCase {
  const char* name;
  uint32_t texturedStages;  // bit per stage given the pattern texture
  std::function<void(Device&)> setup;
};

class CombinerConformance : public GlFixture {};

TEST_F(CombinerConformance, EveryCaseMatchesTheReferenceWithinOneStep) {
  // Diffuse and specular differ in every channel, so a case that reads the wrong one shows it.
  const Color diffuse = ColorArgb(200, 180, 90, 40), specular = ColorArgb(255, 30, 60, 120);
  const CombinerCase cases[] = {
      {"DefaultStatesModulateTextureByDiffuse", 1, [](Device&) {}},
      {"DisabledFirstStageGivesDiffuse", 1,
       [](Device& d) { d.SetTextureStageState(0, TSS::ColorOp, TextureOp::Disable); }},
      {"MissingTextureReadsOpaqueBlack", 0,
       [](Device& d) {
         // With no bit set in this case's mask, stage 0 reads a texture that is not bound.
         Stage(d, 0, TextureOp::Add, A::Texture, A::Diffuse, TextureOp::Modulate, A::Texture, A::Diffuse);
       }},
      {"DotProduct3ReplicatesToAlpha", 1,
       [](Device& d) {
         Stage(d, 0, TextureOp::DotProduct3, A::Texture, A::Diffuse, TextureOp::SelectArg1, A::Diffuse, A::Diffuse);
       }},
      {"ComplementInvertsAnArgument", 1,
       [](Device& d) {
         Stage(d, 0, TextureOp::SelectArg1, A::Texture | A::Complement, A::Diffuse, TextureOp::SelectArg1,
               A::Diffuse | A::Complement, A::Diffuse);
       }},
      {"AlphaReplicateSpreadsAlpha", 1,
       [](Device& d) {
         Stage(d, 0, TextureOp::Modulate, A::Texture | A::AlphaReplicate, A::Diffuse, TextureOp::SelectArg1, A::Texture,
               A::Diffuse);
       }},
      {"TempRegisterCarriesAStageResult", 3,
       [](Device& d) {
         Stage(d, 0, TextureOp::SelectArg1, A::Texture | A::Complement, A::Diffuse, TextureOp::SelectArg1, A::Texture,
               A::Diffuse);
         // Stage 0 writes into Temp instead of Current, and stage 1 reads it back.
         d.SetTextureStageState(0, TSS::ResultArg, A::Temp);
         Stage(d, 1, TextureOp::Modulate, A::Temp, A::Current, TextureOp::SelectArg1, A::Temp, A::Current);
       }},
      {"TempStartsAtZero", 1,
       [](Device& d) { Stage(d, 0, TextureOp::Add, A::Temp, A::Diffuse, TextureOp::Add, A::Temp, A::Diffuse); }},
      {"AlphaOpDisabledKeepsDiffuseAlphaOnStageZero", 1,
       [](Device& d) {
         Stage(d, 0, TextureOp::Modulate, A::Texture, A::Diffuse, TextureOp::Disable, A::Texture, A::Diffuse);
       }},
      {"AlphaOpDisabledKeepsThePreviousAlpha", 3,
       [](Device& d) {
         Stage(d, 0, TextureOp::SelectArg1, A::Texture, A::Diffuse, TextureOp::SelectArg1, A::Texture, A::Diffuse);
         Stage(d, 1, TextureOp::Modulate, A::Texture, A::Current, TextureOp::Disable, A::Texture, A::Current);
       }},
      {"SpecularArgumentAndSpecularAdd", 1,
       [](Device& d) {
         Stage(d, 0, TextureOp::Modulate, A::Texture, A::Specular, TextureOp::Modulate, A::Texture, A::Current);
         d.SetRenderState(RenderState::SpecularEnable, 1u);
       }},
      {"ModulateCurrentOnTheSecondStage", 3,
       [](Device& d) {
         // Only stage 1 is set here; stage 0 keeps its default states, and both stages get the
         // texture.
         Stage(d, 1, TextureOp::Modulate, A::Texture, A::Current, TextureOp::Modulate, A::Texture, A::Current);
       }},
      {"DisabledStageEndsTheChain", 5,
       [](Device& d) {
         // Mask 5 binds the texture to stages 0 and 2; stage 1 keeps its defaults, and stage 2 is
         // set up behind it.
         Stage(d, 2, TextureOp::SelectArg1, A::Texture, A::Current, TextureOp::SelectArg1, A::Texture, A::Current);
       }},
      {"ArithmeticOperations", 7,
       [](Device& d) {
         // The three chained stages cover signed add, subtract, doubled modulate, add and blending
         // by texture alpha.
         Stage(d, 0, TextureOp::AddSigned, A::Texture, A::Diffuse, TextureOp::Subtract, A::Diffuse, A::Texture);
         Stage(d, 1, TextureOp::Modulate2x, A::Texture, A::Current, TextureOp::Add, A::Texture, A::Current);
         Stage(d, 2, TextureOp::BlendTextureAlpha, A::Texture, A::Current, TextureOp::SelectArg2, A::Texture,
               A::Current);
       }},
      {"BlendsByDiffuseAndCurrentAlpha", 3,
       [](Device& d) {
         Stage(d, 0, TextureOp::BlendDiffuseAlpha, A::Texture, A::Specular, TextureOp::SelectArg1, A::Texture,
               A::Diffuse);
         Stage(d, 1, TextureOp::BlendCurrentAlpha, A::Diffuse, A::Texture, TextureOp::Modulate4x, A::Texture,
               A::Current);
       }},
      {"TextureFactorArgument", 1,
       [](Device& d) {
         d.SetRenderState(RenderState::TextureFactor, ColorArgb(128, 10, 200, 90));
         // The factor's channels differ from both diffuse and specular, so the TFactor argument
         // can be told apart from both.
         Stage(d, 0, TextureOp::Modulate, A::Texture, A::TFactor, TextureOp::SelectArg1, A::TFactor, A::Diffuse);
       }},
  };
  for (const CombinerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs again for each case so that one case's states do not carry into the next.
    SetUp();
    for (uint32_t stage = 0; stage < 4; ++stage)
      if (c.texturedStages & (1u << stage)) BindTexture(stage, 4, 4, Format::A8R8G8B8, Pattern());
    Both(c.setup);
    DrawScreenQuad(diffuse, specular);
    const std::vector<uint32_t> pixels = ReadBack();
    // Every third pixel in each direction is compared, allowing a difference of 1.
    for (uint32_t y = 0; y < kHeight; y += 3)
      for (uint32_t x = 0; x < kWidth; x += 3)
        EXPECT_PIXEL_NEAR(pixels[y * kWidth + x], ExpectedScreenQuad(x, y, diffuse, specular), 1) << x << "," << y;
  }
}

TEST_F(CombinerConformance, BumpStagePassesCurrentAndPerturbsTheNextStage) {
  // du = 64, dv = -32 everywhere; the matrix turns them into a shift of a quarter texture in u.
  BindTexture(0, 2, 2, Format::V8U8, std::vector<uint32_t>(4, 0xE040));
  BindTexture(1, 4, 4, Format::A8R8G8B8, Pattern());
  Both([](Device& d) {
    Stage(d, 0, TextureOp::BumpEnvMap, A::Texture, A::Current, TextureOp::SelectArg1, A::Diffuse, A::Current);
    // Taking du and dv over 127, du × 0.25·127/64 and dv × −0.25·127/32 each come to 0.25, which
    // is one texel of the 4-texel pattern.
    d.SetTextureStageState(0, TSS::BumpEnvMat00, FloatBits(0.25f * 127 / 64));
    d.SetTextureStageState(0, TSS::BumpEnvMat01, FloatBits(0.0f));
    d.SetTextureStageState(0, TSS::BumpEnvMat10, FloatBits(0.0f));
    d.SetTextureStageState(0, TSS::BumpEnvMat11, FloatBits(-0.25f * 127 / 32));
    // Stage 1 modulates the shifted texture by Current, which stage 0 passes through as the
    // diffuse colour.
    Stage(d, 1, TextureOp::Modulate, A::Texture, A::Current, TextureOp::SelectArg1, A::Current, A::Current);
  });
  // Red 255 leaves the texel's red unchanged, while green 128 scales it by 128/255, as the
  // cross-check expects.
  const Color diffuse = ColorArgb(255, 255, 128, 255);
  DrawScreenQuad(diffuse, 0);
  const std::vector<uint32_t> pixels = ReadBack();
  // Samples start at 1 and step by 4, so there is one sample per 4-pixel span that x / 4 maps to a
  // texel.
  for (uint32_t y = 1; y < kHeight; y += 4)
    for (uint32_t x = 1; x < kWidth; x += 4) {
      const ColorValue want = ExpectedScreenQuad(x, y, diffuse, 0);
      EXPECT_PIXEL_NEAR(pixels[y * kWidth + x], want, 1) << x << "," << y;
      // Cross-check the reference itself: texel of (x + 4, y + 4) of the unperturbed lookup.
      const ColorValue shifted = UnpackColor(Pattern()[((y / 4 + 1) % 4) * 4 + (x / 4 + 1) % 4]);
      EXPECT_NEAR(want.r, shifted.r, 1.0f / 255);
      EXPECT_NEAR(want.g, shifted.g * 128.0f / 255.0f, 1.0f / 255);
    }
}

}  // namespace
}  // namespace platform
