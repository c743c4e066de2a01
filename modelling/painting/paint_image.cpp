// Paint images: loading from the texture table, pixels in and out, the dialogs, and object projection.
#include "modelling/painting/paint_image.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/app_commands.h"
#include "core/d3d_app_framework.h"
#include "core/kelpa_app.h"
#include "core/small_dialogs.h"
#include "core/texture_names.h"
#include "modelling/objects/edit_item.h"
#include "modelling/painting/surface_sampler.h"
#include "modelling/painting/texture_bmp.h"
#include "modelling/raycast/mesh_feeders.h"
#include "modelling/surfaces/surface_object.h"
#include "platform/files/document_path.h"
#include "platform/files/program_folder.h"
#include "platform/geometry/bounding_box.h"
#include "platform/geometry/ray.h"
#include "platform/host/dialogs.h"

namespace {

// Level 0 is locked for writing so that the device uploads it again.
constexpr uint32_t kEditLock = platform::Lock::NoSysLock;

// Counts the paint images constructed and not yet released: the constructor adds one, and Release
// takes it away once, guarded by live_, so a Release followed by the destructor's Release counts
// once.
std::atomic<int> g_livePaintImages{0};

// Level 0 of a texture, locked for as long as this lives.
class LockedLevel {
 public:
  // When the description cannot be read, LockRect is never called. On either failure texture_ is
  // cleared, so Locked() is false and the destructor unlocks nothing.
  LockedLevel(platform::Texture* texture, uint32_t flags) : texture_(texture) {
    platform::SurfaceDesc desc{};
    if (!texture_ || platform::Failed(texture_->GetLevelDesc(0, &desc)) ||
        platform::Failed(texture_->LockRect(0, &rect_, nullptr, flags))) {
      texture_ = nullptr;
      return;
    }
    width_ = static_cast<int>(desc.width);
    height_ = static_cast<int>(desc.height);
  }
  ~LockedLevel() {
    if (texture_) texture_->UnlockRect(0);
  }
  // Copies are deleted because two owners would both unlock level 0.
  LockedLevel(const LockedLevel&) = delete;
  LockedLevel& operator=(const LockedLevel&) = delete;

  bool Locked() const { return texture_ != nullptr; }
  // Rows are addressed by the locked pitch, which may be wider than four bytes per texel, so
  // callers copy row by row and never as one block.
  uint8_t* Row(int y) const { return static_cast<uint8_t*>(rect_.bits) + static_cast<ptrdiff_t>(y) * rect_.pitch; }
  int Pitch() const { return rect_.pitch; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  platform::Texture* texture_;
  platform::LockedRect rect_{};
  int width_ = 0, height_ = 0;
};

void ShowTitle(const std::string& text) { g_pKelpaApp->Host().SetTitle(text); }

}  // namespace

PaintImage::PaintImage(int slot) : slot_(slot) {
  ++g_livePaintImages;
  loaded_ = Load(slot);
}

PaintImage::~PaintImage() { Release(); }

int PaintImage::LiveCount() { return g_livePaintImages.load(); }

Status PaintImage::Load(int slot) {
  // Cleared first, so a failed load leaves no texture and a size of zero, with slot_ already set
  // to the new slot.
  texture_.Reset();
  width_ = height_ = texelCount_ = 0;
  slot_ = slot;
  const std::string where = "map slot " + std::to_string(slot) + ": ";
  platform::Texture* source = g_textureNames->GetTexture(slot);
  // The table's copy of the map, painted or read from a file, is the image's start: a painted copy has no
  // file to read again.
  const LockedLevel from(source, platform::Lock::ReadOnly);
  if (!from.Locked()) return Status::Error(where + "no map to copy");
  if (!g_pDevice) return Status::Error(where + "no device to copy it on");
  platform::RefPtr<platform::Texture> copy;
  if (platform::Failed(g_pDevice->CreateTexture(uint32_t(from.Width()), uint32_t(from.Height()), 1, 0,
                                                platform::Format::A8R8G8B8, platform::Pool::Managed, copy.Put())))
    return Status::Error(where + "the device made no texture for the copy");
  {
    const LockedLevel to(copy.get(), kEditLock);
    if (!to.Locked()) return Status::Error(where + "the copy cannot be written");
    // Only width × 4 bytes of each row are copied, for example 1024 bytes for a 256-texel row, so
    // neither side's pitch padding is touched.
    const size_t rowBytes = static_cast<size_t>(from.Width()) * 4;
    for (int y = 0; y < from.Height(); ++y) std::memcpy(to.Row(y), from.Row(y), rowBytes);
  }
  texture_ = std::move(copy);
  width_ = from.Width();
  height_ = from.Height();
  texelCount_ = width_ * height_;
  fileName_ = BmpFileName(g_textureNames->GetFileName(slot));
  return Status::Ok();
}

void PaintImage::Release() {
  texture_.Reset();
  fileName_.clear();
  if (live_) --g_livePaintImages;
  live_ = false;
}

// The lock is released at the end of the statement, so the only effect is the lock and unlock
// pair.
void PaintImage::Refresh() { const LockedLevel touched(texture_.get(), kEditLock); }

bool PaintImage::SetPixels(std::span<const std::byte> bytes) {
  // The bytes must be tightly packed rows: a 64 × 32 image needs exactly 8192 bytes. With no
  // texture, texelCount_ is 0, so an empty span passes this check but then fails the lock.
  if (bytes.size() != static_cast<size_t>(texelCount_) * 4) return false;
  const LockedLevel level(texture_.get(), kEditLock);
  if (!level.Locked()) return false;
  const size_t rowBytes = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y) std::memcpy(level.Row(y), bytes.data() + rowBytes * size_t(y), rowBytes);
  return true;
}

std::optional<std::string> PaintImage::SaveBMPWithDialog() {
  if (!texture_) return std::nullopt;
  platform::DialogHost& dialogs = platform::GetDialogHost();
  platform::FileDialogRequest request;
  request.title = "Save Painted Image";
  request.save = true;
  request.filter = kSaveFilter;
  request.defaultExtension = "bmp";
  request.initialPath = platform::ResolveDocumentPath(fileName_, platform::ProgramFolder()).string();
  const std::optional<std::string> chosen = dialogs.ChooseFile(request);
  if (!chosen) return std::nullopt;
  // The setting is stored before writing, so it keeps the chosen path even when the write fails.
  Setting(SettingsSlot::LastImage) = *chosen;
  const Status written = WriteTextureBmp(*texture_, *chosen);
  if (written) return chosen;
  ReportError("The image was not saved to " + *chosen + ": " + written.reason() + ".");
  return std::nullopt;
}

bool PaintImage::PickColourWithDialog() {
  // Truncates after clamping: a channel of 0.5 gives 127, and out-of-range channels give 0 or 255.
  const auto byte = [](float c) { return static_cast<unsigned char>(std::clamp(c, 0.0f, 1.0f) * 255); };
  const std::optional<platform::RgbColour> chosen =
      platform::GetDialogHost().ChooseColour({byte(colour_.c0), byte(colour_.c1), byte(colour_.c2)});
  if (!chosen) return false;
  colour_ = {chosen->r / 255.0f, chosen->g / 255.0f, chosen->b / 255.0f, 1.0f};
  return true;
}

bool PaintImage::ProjectObject(const SurfaceObject& owner, EditItem& other) {
  // Only an item that has a surface can be hit.
  SurfaceObject* target = other.HasSurface() ? other.GetMesh() : nullptr;
  const float depth = SurfaceDepth(owner);
  // Without a length to scale by there is no value to write.
  if (!target || !(depth > 0)) return false;
  // Level 0 stays locked for the whole pass, title updates included.
  const LockedLevel level(texture_.get(), kEditLock);
  if (!level.Locked()) return false;
  BoundingBox targetBox;
  // Computed once. Each texel's segment from p to p + n·depth is first tested against this box,
  // and only then cast against the geometry.
  target->Geometry().ExtendBox(targetBox);
  const GridSurfaceSampler sampler(owner);
  const std::string name = other.GetName();
  for (int y = 0; y < level.Height(); ++y) {
    uint8_t* row = level.Row(y);
    for (int x = 0; x < level.Width(); ++x) {
      Vec3 p, n;
      // u and v run from 0 up to just below 1, one step per texel. Texels where the surface gives
      // no point keep their value.
      if (!sampler.Sample(float(x) / float(level.Width()), float(y) / float(level.Height()), p, n)) continue;
      BoundingBox reach;
      reach.AddPoint(p);
      reach.AddPoint(p + n * depth);
      float t = 0;
      if (!reach.Overlaps(targetBox) || !FarthestHit(target->Geometry(), Ray{p, n}, t)) continue;
      // Hit distance becomes a byte around mid-grey: t = 0 gives 127, t = depth/4 gives 191, and t
      // ≥ depth/2 gives 255.
      const uint8_t value = MapByte((t / depth + 0.5f) * 255);
      uint8_t* texel = row + static_cast<ptrdiff_t>(x) * 4;
      // All four bytes, alpha included, get the same value, and only when it is larger than the
      // stored one, so repeated projections keep the farthest.
      if (value > texel[0]) std::memset(texel, value, 4);
    }
    char percent[32];
    // Shown after each row is written: with 256 rows the title reads 0.000% after the first row
    // and 99.609% after the last.
    std::snprintf(percent, sizeof percent, "%.3f", float(y) / float(level.Height()) * 100);
    ShowTitle("Processing " + name + ": " + percent + "%");
  }
  return true;
}
