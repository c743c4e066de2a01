// The paint image an object keeps for a map it sketches on: a one-level copy of a texture-table map, its
// paint colour, and the BMP file it is saved as.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "platform/geometry/colour.h"
#include "platform/gfx/device.h"
#include "platform/status.h"

class EditItem;
class SurfaceObject;

class PaintImage {
 public:
  static constexpr const char* kSaveFilter = "BMP (*.bmp) |*.bmp|All Files (*.*) |*.*||";

  // Loads the slot's map; without a texture when it cannot be copied (then drawn as unavailable, and
  // Loaded() says why).
  explicit PaintImage(int slot);
  ~PaintImage();
  PaintImage(const PaintImage&) = delete;
  PaintImage& operator=(const PaintImage&) = delete;

  // Paint images alive now.
  static int LiveCount();

  // Replaces the texture with a one-level A8R8G8B8 copy of the slot's level 0; no texture, and the reason,
  // when the slot has none or it cannot be copied. The file name becomes the slot's name ending in ".BMP".
  Status Load(int slot);
  void Release();
  // Locks level 0 and unlocks it at once, so the texture is uploaded again.
  void Refresh();
  // Copies the bytes into level 0 when there are exactly four for every texel; false otherwise.
  bool SetPixels(std::span<const std::byte> bytes);
  // A save dialog starting from the file name; the chosen path goes to the last-image setting and the map
  // is written there. The path, once written whole; none when cancelled or not written (reported).
  std::optional<std::string> SaveBMPWithDialog();
  // A colour dialog on the image colour; OK makes the chosen colour opaque.
  bool PickColourWithDialog();
  // Writes into the image how far `other` lies along each texel's normal of `owner`, where farther than
  // what the texel holds; the main window's title follows the rows. False when nothing could be cast.
  bool ProjectObject(const SurfaceObject& owner, EditItem& other);

  int Slot() const { return slot_; }
  platform::Texture* Texture() const { return texture_.get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int TexelCount() const { return texelCount_; }
  const std::string& FileName() const { return fileName_; }
  const Colour& GetColour() const { return colour_; }
  // How the load at construction went.
  const Status& Loaded() const { return loaded_; }

 private:
  int slot_ = 0;
  Colour colour_{1, 1, 1, 1};
  std::array<float, 3> settings_{0.5f, 6.0f, 1.0f};
  platform::RefPtr<platform::Texture> texture_;
  int width_ = 0;
  int height_ = 0;
  int texelCount_ = 0;
  std::string fileName_;
  Status loaded_ = Status::Ok();
  // Counted among the live images until released.
  bool live_ = true;
};
