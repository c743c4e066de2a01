// Light records, bump textures and the bump-environment stage.
#include "core/d3d_util.h"

#include <cstring>
#include <vector>

#include "platform/math/vector.h"

using namespace platform;

BumpTextureHolder g_bumpTextureHolder;
Vec3 g_bumpUpAxis;
Vec3 g_bumpReferenceAxis;
Vec3 g_bumpDefaultDirection;

// Resets every field to its default before filling it in, so no value from an earlier use of the
// record survives.
void D3DUtil_InitLight(Light& light, LightType type, float x, float y, float z) {
  light = Light{};
  light.type = type;
  light.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
  light.position = {x, y, z};
  light.direction = Normalize(Vector3{x, y, z});
  light.range = 10000.0f;
}

RefPtr<Texture> D3DUtil_CreateBumpTexture(Device& device, Texture& source) {
  SurfaceDesc desc;
  // Zero-sized levels are rejected here, and so is any format other than the two 4-byte ones,
  // because the copy below steps through the source four bytes per texel.
  if (Failed(source.GetLevelDesc(0, &desc)) || desc.width == 0 || desc.height == 0) return nullptr;
  if (desc.format != Format::A8R8G8B8 && desc.format != Format::X8R8G8B8) return nullptr;
  const uint32_t width = desc.width, height = desc.height;

  // Heights first, so the source is unlocked before the new texture is touched.
  std::vector<uint8_t> heights(static_cast<std::size_t>(width) * height);
  LockedRect locked;
  if (Failed(source.LockRect(0, &locked, nullptr, 0))) return nullptr;
  // A row must hold at least width * 4 bytes, or the copy would read past the end of the row; the
  // source is unlocked before giving up.
  if (locked.pitch < static_cast<int32_t>(width * 4)) {
    source.UnlockRect(0);
    return nullptr;
  }
  for (uint32_t r = 0; r < height; ++r) {
    const auto* row = static_cast<const uint8_t*>(locked.bits) + static_cast<std::size_t>(r) * locked.pitch;
    // Only the first byte of each 4-byte texel is kept as the height.
    for (uint32_t c = 0; c < width; ++c) heights[static_cast<std::size_t>(r) * width + c] = row[c * 4];
  }
  source.UnlockRect(0);

  RefPtr<Texture> bump;
  // This is a single-level V8U8 texture in the managed pool; a call that succeeds but gives no
  // texture also counts as a failure.
  if (Failed(device.CreateTexture(width, height, 1, 0, Format::V8U8, Pool::Managed, bump.Put())) || !bump) {
    return nullptr;
  }
  LockedRect target;
  // Returning here drops `bump`, which releases the texture that was just created.
  if (Failed(bump->LockRect(0, &target, nullptr, 0))) return nullptr;
  auto h = [&](uint32_t r, uint32_t c) { return static_cast<int>(heights[static_cast<std::size_t>(r) * width + c]); };
  for (uint32_t r = 0; r < height; ++r) {
    auto* out = static_cast<int8_t*>(target.bits) + static_cast<std::size_t>(r) * target.pitch;
    // Neighbours wrap around the edges so the result tiles: row 0 uses the last row as its upper
    // neighbour, and the last row uses row 0 as its lower one.
    const uint32_t above = r == 0 ? height - 1 : r - 1, below = r + 1 == height ? 0 : r + 1;
    for (uint32_t c = 0; c < width; ++c) {
      const uint32_t left = c == 0 ? width - 1 : c - 1, right = c + 1 == width ? 0 : c + 1;
      // du is the left height minus the right height, halved. For example, 200 and 100 give 50.
      // The extremes 0 and 255 give -255 / 2 = -127, which truncates toward zero and so always
      // fits in int8.
      out[c * 2] = static_cast<int8_t>((h(r, left) - h(r, right)) / 2);
      // dv is the upper neighbour minus the lower one, halved the same way.
      out[c * 2 + 1] = static_cast<int8_t>((h(above, c) - h(below, c)) / 2);
    }
  }
  bump->UnlockRect(0);
  return bump;
}

bool BumpTextureHolder::Rebuild(Device& device, Texture& source) {
  // Assigning the result releases the old texture. If the build fails, the holder is left empty.
  texture_ = D3DUtil_CreateBumpTexture(device, source);
  return static_cast<bool>(texture_);
}

void SetBumpEnvironmentStage(Device& device, uint32_t stage, Texture* texture, const Vec3& direction, bool invert,
                             float scale) {
  const Vec3& up = g_bumpUpAxis;
  // Subtracts the part of `direction` along the up axis; this leaves it in the plane across `up`
  // when `up` has unit length. For example, up (0,0,1) and direction (1,0,1) give p = (1,0,0).
  Vec3 p = direction - Dot(up, direction) * up;
  // When the direction is zero or lies along `up`, the projection vanishes, and the default
  // direction is used in its place.
  p = LengthSquared(p) > 1e-9f ? Normalize(p) : g_bumpDefaultDirection;
  // s is the in-plane vector perpendicular to p; `invert` mirrors the bump horizontally.
  Vec3 s = Cross(p, up);
  if (invert) s = -s;

  device.SetTexture(stage, texture);
  device.SetTextureStageState(stage, TextureStageState::ColorOp, TextureOp::BumpEnvMap);
  device.SetTextureStageState(stage, TextureStageState::TexCoordIndex, 1u);
  device.SetTextureStageState(stage, TextureStageState::ColorArg1, TextureArg::Texture);
  device.SetTextureStageState(stage, TextureStageState::ColorArg2, TextureArg::Current);
  // Each matrix entry is -scale times the projection of a view axis onto s or p, passed as raw
  // float bits. For example, scale 2 with reference·s = 0.5 gives -1.
  device.SetTextureStageState(stage, TextureStageState::BumpEnvMat00, FloatBits(-scale * Dot(g_bumpReferenceAxis, s)));
  device.SetTextureStageState(stage, TextureStageState::BumpEnvMat01,
                              FloatBits(-scale * Dot(g_bumpDefaultDirection, s)));
  device.SetTextureStageState(stage, TextureStageState::BumpEnvMat10, FloatBits(-scale * Dot(g_bumpReferenceAxis, p)));
  device.SetTextureStageState(stage, TextureStageState::BumpEnvMat11,
                              FloatBits(-scale * Dot(g_bumpDefaultDirection, p)));
}
