// The texture name table: every image map the views show, loaded once by name into one of 100 slots.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/texture_names.h"
#include "platform/gfx/device.h"
#include "platform/gfx/texture_from_file.h"
#include "platform/image/image.h"

// Loads an image file into a managed A8R8G8B8 texture with `levels` mip levels (0: the full chain); when it
// cannot, why.
using TextureFileLoader =
    std::function<Result<platform::LoadedTexture>(platform::Device&, const std::filesystem::path&, uint32_t levels)>;

// The loader the program uses: the device's texture-from-file helper, everything decoded to A8R8G8B8.
TextureFileLoader DeviceTextureLoader();

// Slots 0 .. count - 1 are in use and never freed one by one. Names are kept relative to the program
// folder when the file lies below it and compared without regard to case or separator, so documents stay
// movable with the program. A failed load gives the caller's fallback instead, or 0.
class TextureNameTable : public TextureNames {
 public:
  // The program builds one at start-up with DeviceTextureLoader(), hands it to the scene, publishes it as
  // g_textureNames and sets its device once there is one.
  TextureNameTable(std::filesystem::path programFolder, TextureFileLoader loader);

  // The device textures are made on; none (the state before a device exists) makes every load fail.
  void SetDevice(platform::Device* device) { device_ = device; }

  Result<int> LoadMap(std::string_view name) override;
  int AddName(std::string_view name, std::string_view fallback) override;
  int LoadRelative(std::string_view name, std::string_view fallback) override;
  // Loads the file of a name already in the table again into its slot (the file changed on disk); a file
  // that cannot be read leaves the slot as it was and gives the fallback.
  int Reload(std::string_view name, std::string_view fallback);
  // A new slot holding a paintable one-level copy of the source slot's file; 0 when that cannot be made.
  int Clone(int source) override;
  // The slot is found and saved under the new name only; the texture stays (a painted copy has no file
  // to load it from). A painted copy's earlier name still finds it.
  void Rename(int index, std::string_view name) override;
  std::optional<std::string> UnchangedFile(int index) override;
  // The tidy stored form: relative to the program folder with backslashes when the file lies below it,
  // "." and ".." resolved; clone names ("?...") and names never entered ("!...") as they are.
  std::string NormaliseName(std::string_view name) const override;

  std::string GetFileName(int index) const override;
  bool IsLoaded(int index) const override;
  platform::Texture* GetTexture(int index) const override;
  // The record of the file in the slot; an empty record for an unused or out-of-range index.
  platform::ImageInfo GetImageInfo(int index) const;
  int GetCount() const { return count_; }

  // The du/dv bump texture derived from the slot's texture, built on first use; null outside 0 .. 99 or
  // when the slot has no texture.
  platform::Texture* GetBumpTexture(int index) override;
  void ReleaseBumpTexture(int index) override;

 protected:
  bool FileExists(std::string_view name) const override;

 private:
  struct Slot {
    platform::RefPtr<platform::Texture> texture;
    platform::RefPtr<platform::Texture> bump;
    std::string name;
    platform::ImageInfo info;
    // The file whose pixels the slot was loaded with or last saved to.
    std::string origin;
  };

  static bool IsSlot(int index) { return index >= 0 && index < kCapacity; }
  // What the name map is keyed by: lower case, one kind of separator.
  static std::string Key(std::string_view normalised);
  // AddName(fallback, fallback) when the name differs from its fallback, else 0.
  int Fallback(std::string_view name, std::string_view fallback);
  std::optional<int> Find(std::string_view normalised) const;
  Result<platform::LoadedTexture> LoadFile(std::string_view name, uint32_t levels);

  std::filesystem::path programFolder_;
  TextureFileLoader loader_;
  platform::Device* device_ = nullptr;
  std::array<Slot, kCapacity> slots_;
  int count_ = 0;
  int cloneCounter_ = 0;
  std::unordered_map<std::string, int> names_;
};
