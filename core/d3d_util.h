// Device utilities: light records, du/dv bump textures built from height maps, and the
// bump-environment texture stage.
#pragma once

#include "platform/geometry/vec3.h"
#include "platform/gfx/device.h"

// Clears the light record; type; white diffuse with alpha 0; position (x, y, z); direction the
// same vector normalised (zero for the origin); range 10000.
void D3DUtil_InitLight(platform::Light& light, platform::LightType type, float x, float y, float z);

// A signed two-channel du/dv texture from the first byte of each texel of the source's top level
// (4 bytes a texel; other sources give none). Null when the source or the new texture is unusable.
platform::RefPtr<platform::Texture> D3DUtil_CreateBumpTexture(platform::Device& device, platform::Texture& source);

// Holds the bump texture of the item being painted.
class BumpTextureHolder {
 public:
  static constexpr platform::Format kBumpFormat = platform::Format::V8U8;

  // Releases the held texture and builds a new one from `source`; false when that failed.
  bool Rebuild(platform::Device& device, platform::Texture& source);
  void Release() { texture_ = nullptr; }
  platform::Texture* Held() const { return texture_.get(); }
  platform::Format format = kBumpFormat;

 private:
  platform::RefPtr<platform::Texture> texture_;
};

extern BumpTextureHolder g_bumpTextureHolder;

// The axes of the bump stage: the view's viewing direction (up axis U), its right vector
// (reference axis V) and its up vector (default direction D). Views publish them when they set
// up their cameras; all three start at zero.
extern Vec3 g_bumpUpAxis;
extern Vec3 g_bumpReferenceAxis;
extern Vec3 g_bumpDefaultDirection;

// Sets stage `stage` to bump-environment mapping of `texture` lit from direction `direction`.
void SetBumpEnvironmentStage(platform::Device& device, uint32_t stage, platform::Texture* texture,
                             const Vec3& direction, bool invert, float scale);
