// A texture name table for render tests: each index holds a texture made by the test, with a name. While it
// lives it is the program's table, published as the composition root publishes the real one.
#pragma once

#include <map>
#include <string>

#include "core/published.h"
#include "core/texture_names.h"
#include "platform/gfx/device.h"

class FakeTextureNames : public TextureNames {
 public:
  FakeTextureNames() = default;
  FakeTextureNames(const FakeTextureNames&) = delete;
  FakeTextureNames& operator=(const FakeTextureNames&) = delete;

  void Put(int index, std::string name, platform::RefPtr<platform::Texture> texture,
           platform::RefPtr<platform::Texture> bump = {}) {
    textures_[index] = std::move(texture);
    bumps_[index] = std::move(bump);
    names_[index] = std::move(name);
  }
  int AddName(std::string_view, std::string_view) override { return 0; }
  int LoadRelative(std::string_view, std::string_view) override { return 0; }
  std::string NormaliseName(std::string_view name) const override { return std::string(name); }
  std::string GetFileName(int index) const override { return names_.count(index) ? names_.at(index) : ""; }
  bool IsLoaded(int index) const override { return textures_.count(index) != 0; }
  platform::Texture* GetTexture(int index) const override {
    return textures_.count(index) ? textures_.at(index).get() : nullptr;
  }
  platform::Texture* GetBumpTexture(int index) override {
    return bumps_.count(index) ? bumps_.at(index).get() : nullptr;
  }
  // Render tests paint nothing: no copies, and names and bump textures stay as put.
  int Clone(int) override { return 0; }
  void Rename(int index, std::string_view name) override { names_[index] = std::string(name); }
  void ReleaseBumpTexture(int) override {}

 private:
  std::map<int, platform::RefPtr<platform::Texture>> textures_, bumps_;
  std::map<int, std::string> names_;
  Published<TextureNames> published_{g_textureNames, *this};
};

// A width x height A8R8G8B8 texture filled by texel(x, y) -> ARGB.
template <class Texel>
platform::RefPtr<platform::Texture> MakeTestTexture(platform::Device& device, uint32_t width, uint32_t height,
                                                    Texel texel, uint32_t levels = 1) {
  platform::RefPtr<platform::Texture> t;
  if (platform::Failed(
          device.CreateTexture(width, height, levels, 0, platform::Format::A8R8G8B8, platform::Pool::Managed, t.Put())))
    return {};
  platform::LockedRect locked;
  if (platform::Failed(t->LockRect(0, &locked, nullptr, 0))) return {};
  for (uint32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + ptrdiff_t{locked.pitch} * y);
    for (uint32_t x = 0; x < width; ++x) row[x] = texel(x, y);
  }
  t->UnlockRect(0);
  return t;
}
