// Fixed bundles of texture-stage and render states that the object passes are built from.
#pragma once

#include <cstdint>

#include "platform/geometry/vec3.h"
#include "platform/gfx/device.h"

// A stage's colour or alpha combiner: the operation and its two arguments.
void SetStageColour(platform::Device& device, uint32_t stage, platform::TextureOp op, uint32_t arg1, uint32_t arg2);
void SetStageAlpha(platform::Device& device, uint32_t stage, platform::TextureOp op, uint32_t arg1, uint32_t arg2);
// Colour and alpha operations of the stage off.
void DisableStage(platform::Device& device, uint32_t stage);

// Each bundle sets one texture stage (or one group of render states) to a complete, known configuration.
// Depth writes go through the GUI manager's gate.

// The stage's texture by coordinate set 0, times the vertex colour; wrapped addressing.
void StageBaseTexture(platform::Device& device, uint32_t stage, platform::Texture* texture);
// The stage's texture by coordinate set 1, times the previous stage; U mirrored when `mirror` is set.
void StageLightmap(platform::Device& device, uint32_t stage, platform::Texture* texture, bool mirror);
// As StageLightmap, times the vertex specular colour instead of the previous stage.
void StageLightmapSpecular(platform::Device& device, uint32_t stage, platform::Texture* texture, bool mirror);
// The stage's texture looked up by the camera-space normal through `matrix`; the caller sets the combiner.
void StageCameraNormalMap(platform::Device& device, uint32_t stage, platform::Texture* texture,
                          const platform::Matrix& matrix);
// The stage's texture by coordinate set 2, clamped; the caller sets the combiner.
void StageThirdCoordinates(platform::Device& device, uint32_t stage, platform::Texture* texture);
// Stage - 1 perturbs by the bump texture lit from `direction`; stage looks the environment up by the
// camera-space normal through `matrix`. The caller sets stage's combiner. `stage` must be at least 1.
void StageBumpEnvironment(platform::Device& device, uint32_t stage, platform::Texture* environment,
                          platform::Texture* bump, bool mirror, const Vec3& direction, float strength,
                          const platform::Matrix& matrix);
// Texture times the previous stage, colour and alpha.
void StageModulateCurrent(platform::Device& device, uint32_t stage);
// Colour: texture times the vertex specular colour; alpha: texture times the previous stage.
void StageModulateSpecular(platform::Device& device, uint32_t stage);
// Alpha test above 128, no blending, depth test and writes on, no depth bias.
void SetAlphaTestedBlend(platform::Device& device);
// Stages below `count` disabled, unwrapped, untransformed and on their own coordinate sets; then no
// culling, depth on, ordinary alpha blend factors, lighting and specular off.
void ResetStages(platform::Device& device, uint32_t count);
// Clockwise culling when exactly one of the flags is set, else counter-clockwise.
void SetMirroredCulling(platform::Device& device, bool face, bool mirroredCopy);
void LightingOff(platform::Device& device);

// Bits of the material-blend record: the object's render flags.
namespace MaterialBlend {
inline constexpr uint32_t Transparent = 0x1;
inline constexpr uint32_t Glow = 0x2;
}  // namespace MaterialBlend
// Transparent: blended with a low alpha threshold; glow: added on top; either keeps depth writes off.
void ApplyMaterialBlend(platform::Device& device, uint32_t flags);
