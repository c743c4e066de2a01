// The paint box's editing: the active image prepared for an edit, strokes, the dropper, fills, the
// distance and shadow maps, the after-edit refresh and undo snapshots.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/command_router.h"
#include "core/command_text.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "core/texture_names.h"
#include "core/undo_manager.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"
#include "modelling/painting/surface_sampler.h"
#include "modelling/raycast/grid_machine.h"
#include "modelling/surfaces/object_properties.h"
#include "modelling/surfaces/surface_object.h"
#include "render/elements/gui_frame.h"
#include "render/painting/dabs.h"
#include "render/painting/paint_box.h"
#include "render/painting/surface_maps.h"
#include "render/raytracer/render_machine.h"

namespace {

// The level-0 lock of every edit: the texture is uploaded again when it is unlocked.
constexpr uint32_t kEditLock = platform::Lock::NoSysLock;
// A stroke shorter than this many points gets a dab of its own at its end.
constexpr int kPointsWithoutEndDab = 3;

PaintBytes BytesOf(const Colour& colour) {
  return {MapByte(colour.c0 * 255), MapByte(colour.c1 * 255), MapByte(colour.c2 * 255)};
}

// A texel coordinate truncated into 0 .. limit, taken there before it becomes an int so that no object
// setting can overflow it.
int TexelWithin(float value, int limit) {
  return std::isfinite(value) ? static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(limit))) : 0;
}

// The map kinds whose pixels shape the object's display mesh.
bool Displaces(int mapKind) { return mapKind == int(MapKind::KelpaMap) || mapKind == int(MapKind::WarpMap); }

// A painted map has no file that holds its pixels: its name says so ("?" in front), so the next document
// save writes it under a new name.
void MarkPainted(TextureNames& textures, int slot) {
  const std::string name = textures.GetFileName(slot);
  if (!name.starts_with('?')) textures.Rename(slot, "?" + name);
}

}  // namespace

platform::Texture* PaintBox::CurrentTexture() const {
  return image_.slot >= 0 ? scene_.Textures().GetTexture(image_.slot) : nullptr;
}

bool PaintBox::LockTexture() {
  if (image_.lockCount > 0) {
    ++image_.lockCount;
    return true;
  }
  platform::Texture* texture = CurrentTexture();
  platform::SurfaceDesc desc{};
  platform::LockedRect locked{};
  if (!texture || platform::Failed(texture->GetLevelDesc(0, &desc)) || desc.format != platform::Format::A8R8G8B8 ||
      platform::Failed(texture->LockRect(0, &locked, nullptr, kEditLock)))
    return false;
  image_.pixels = {static_cast<uint8_t*>(locked.bits), static_cast<int>(desc.width), static_cast<int>(desc.height),
                   locked.pitch};
  image_.lockCount = 1;
  return true;
}

void PaintBox::UnlockTexture() {
  if (image_.lockCount == 0 || --image_.lockCount > 0) return;
  if (platform::Texture* texture = CurrentTexture()) texture->UnlockRect(0);
  image_.pixels = {};
}

std::optional<int> PaintBox::PaintableSlot(SceneObject& maps, int slot) {
  platform::Texture* texture = scene_.Textures().GetTexture(slot);
  if (!texture) return std::nullopt;
  if (texture->GetLevelCount() == 1) {
    // Already a paintable copy, about to differ from any file it came from.
    MarkPainted(scene_.Textures(), slot);
  } else {
    slot = scene_.Textures().Clone(slot);
    // A failed copy leaves the object's record as it was.
    if (slot == 0) return std::nullopt;
  }
  // The record now saves under the copy's name rather than a name read from a document.
  maps.SetTextureIndex(activeKind_, slot);
  return slot;
}

void PaintBox::SetRegion(const SurfaceObject& surface) {
  const PaintPixels whole{nullptr, image_.pixels.width, image_.pixels.height, 0};
  region_ = PaintRegion::Whole(whole);
  box_ = RegionBox{};
  // The Kelpa Map covers the whole surface whatever part of the other maps the object uses.
  if (activeKind_ == int(MapKind::KelpaMap)) return;
  using namespace object_property;
  const float bu = surface.GetProperty(kTextureBaseU), bv = surface.GetProperty(kTextureBaseV);
  const float eu = surface.GetProperty(kTextureEndU), ev = surface.GetProperty(kTextureEndV);
  box_ = {bu, bv, eu - bu, ev - bv};
  const float w = static_cast<float>(whole.width), h = static_cast<float>(whole.height);
  region_.x0 = TexelWithin(w * std::min(bu, eu), whole.width);
  region_.x1 = TexelWithin(w * std::max(bu, eu) + 1, whole.width);
  region_.y0 = TexelWithin(h * std::min(bv, ev), whole.height);
  region_.y1 = TexelWithin(h * std::max(bv, ev) + 1, whole.height);
}

bool PaintBox::PrepareActiveImage(bool copy) {
  // Nothing is edited unless this preparation succeeds, whatever the last one found.
  image_ = ActiveImage{};
  SurfaceObject* surface = SelectedSurface();
  SceneObject* maps = SelectedMaps();
  if (!surface || !maps) return false;
  int slot = maps->GetTextureIndex(activeKind_);
  if (copy) {
    const std::optional<int> paintable = PaintableSlot(*maps, slot);
    if (!paintable) return false;
    slot = *paintable;
  }
  image_.slot = slot;
  if (!LockTexture()) {
    image_.slot = -1;
    return false;
  }
  image_.width = image_.pixels.width;
  image_.height = image_.pixels.height;
  SetRegion(*surface);
  // Only an edit needs a way back; the dropper reads.
  if (copy) PushUndoSnapshot();
  UnlockTexture();
  return true;
}

void PaintBox::PushUndoSnapshot() {
  if (image_.pixels.Empty()) return;
  const size_t size = static_cast<size_t>(image_.pixels.pitch) * static_cast<size_t>(image_.pixels.height);
  g_pUndoManager->AddStep(static_cast<uint32_t>(image_.slot),
                          std::span(reinterpret_cast<const std::byte*>(image_.pixels.bytes), size), kUndoLabel);
}

std::optional<TexturePoint> PaintBox::ParsePoint(const std::string& arguments) {
  const auto [u, v] = ParseFloatPair(arguments);
  if (!std::isfinite(u) || !std::isfinite(v)) return std::nullopt;
  return TexturePoint{std::clamp(u, -kMaxCoordinate, kMaxCoordinate), std::clamp(v, -kMaxCoordinate, kMaxCoordinate)};
}

void PaintBox::StartStroke(const std::string& mode) {
  if (mode == "DropperColour") {
    PrepareActiveImage(false);
    return;
  }
  if (mode != "Paint" && mode != "Smooth") return;
  g_guiFrame.redrawAllViews = true;
  strokeStart_ = true;
  hasPoint_ = false;
  strokeEdits_ = false;
  // The map is only read until a dab reaches it.
  if (PrepareActiveImage(false))
    spacing_.Restart(GetIndexedVec3(CurrentMode()).size * 0.02f / static_cast<float>(image_.width));
  else
    spacing_.Restart(spacing_.Spacing());
  pointCount_ = 0;
}

void PaintBox::StrokePoint(const std::string& mode, const std::string& arguments) {
  ++pointCount_;
  colourType_ = kPaintColour;
  const std::optional<TexturePoint> point = ParsePoint(arguments);
  if (!point) return;
  if (strokeStart_) {
    strokeStart_ = false;
  } else if (StrokeSegment(lastPoint_, *point, mode == "Smooth")) {
    AfterEdit();
  }
  lastPoint_ = *point;
  hasPoint_ = true;
}

void PaintBox::EndStroke(const std::string& mode) {
  if (mode != "Paint" && mode != "Smooth") return;
  g_guiFrame.viewsPending = 0;
  g_guiFrame.redrawAllViews = false;
  // A click or a short stroke still leaves a mark where it ended; a stroke without a point leaves none.
  const bool smooth = mode == "Smooth";
  if (pointCount_ < kPointsWithoutEndDab && hasPoint_ && StrokeEdits(DabReaches(lastPoint_, smooth)) && LockTexture()) {
    Dab(lastPoint_, smooth);
    UnlockTexture();
    AfterEdit();
  }
  g_redraw.singleView = RedrawState::kNoView;
  AddRedrawFlags(redraw::kScene | redraw::kPanels);
}

bool PaintBox::StrokeEdits(bool reaches) {
  if (!strokeEdits_ && reaches) strokeEdits_ = PrepareActiveImage(true);
  return strokeEdits_;
}

bool PaintBox::DabReaches(TexturePoint point, bool smooth) const {
  if (image_.slot < 0) return false;
  const PaintPixels size{nullptr, image_.width, image_.height, 0};
  return ::DabReaches({size, region_, box_}, GetIndexedVec3(smooth ? BrushFamily::Smooth : BrushFamily::Paint).size,
                      point);
}

bool PaintBox::StrokeSegment(TexturePoint from, TexturePoint to, bool smooth) {
  const StrokeSteps steps = StepsOf(from, to);
  if (!strokeEdits_) {
    // Until a dab reaches the map, a segment only moves the carry on, so the first dab falls where it would.
    StrokeSpacing probe = spacing_;
    bool reaches = false;
    for (size_t i = 0; i < steps.count; ++i)
      probe.Run(steps.segments[i].from, steps.segments[i].to,
                [&](TexturePoint p) { reaches = reaches || DabReaches(p, smooth); });
    if (!StrokeEdits(reaches)) {
      spacing_ = probe;
      return false;
    }
  }
  auto dab = [&](TexturePoint p) { Dab(p, smooth); };
  if (steps.wraps) {
    if (!LockTexture()) return false;
    for (size_t i = 0; i < steps.count; ++i) spacing_.Run(steps.segments[i].from, steps.segments[i].to, dab);
    UnlockTexture();
    return true;
  }
  const float du = to.u - from.u, dv = to.v - from.v;
  // A step that stays short of the next dab only shortens the carry: nothing is locked.
  if (!(std::sqrt(du * du + dv * dv) > spacing_.Carry())) return spacing_.Run(from, to, dab);
  if (!LockTexture()) return false;
  const bool laid = spacing_.Run(from, to, dab);
  UnlockTexture();
  return laid;
}

const DabBrush& PaintBox::DabBrushOf(BrushFamily family) {
  std::optional<DabBrush>& brush = family == BrushFamily::Smooth ? smoothDab_ : paintDab_;
  if (!brush || !brush->Matches(brushes_[size_t(family)])) brush.emplace(brushes_[size_t(family)]);
  return *brush;
}

void PaintBox::Dab(TexturePoint point, bool smooth) {
  const DabTarget target{image_.pixels, region_, box_};
  if (smooth)
    SmoothDab(target, DabBrushOf(BrushFamily::Smooth), point);
  else
    PaintDab(target, DabBrushOf(BrushFamily::Paint), BytesOf(paintColour_), point);
}

void PaintBox::PickColour(const std::string& arguments) {
  const std::optional<TexturePoint> point = ParsePoint(arguments);
  if (!point || !LockTexture()) return;
  const PaintPixels& pixels = image_.pixels;
  const float x = static_cast<float>(pixels.width) * (box_.umin + box_.du * point->u);
  const float y = static_cast<float>(pixels.height) * (box_.vmin + box_.dv * point->v);
  const uint8_t* texel = pixels.Texel(TexelWithin(x, pixels.width - 1), TexelWithin(y, pixels.height - 1));
  paintColour_ = {texel[texel_byte::kRed] / 255.0f, texel[texel_byte::kGreen] / 255.0f,
                  texel[texel_byte::kBlue] / 255.0f, texel[texel_byte::kAlpha] / 255.0f};
  UnlockTexture();
  AddRedrawFlags(redraw::kPanels);
}

void PaintBox::Fill(const std::string& what) {
  if (what != "Paint" && what != "Normals" && what != "Curvature") return;
  colourType_ = kPaintColour;
  SurfaceObject* surface = SelectedSurface();
  if (!surface || !PrepareActiveImage(true) || !LockTexture()) return;
  const GridSurfaceSampler sampler(*surface);
  if (what == "Paint")
    FloodFill(image_.pixels, region_, BytesOf(paintColour_));
  else if (what == "Normals")
    NormalMap(image_.pixels, sampler);
  else
    CurvatureMap(image_.pixels, sampler);
  UnlockTexture();
  AfterEdit();
}

void PaintBox::CastMap(const SurfaceObject& surface, const std::string& what) {
  const float depth = SurfaceDepth(surface);
  machine_->Build();
  if (LockTexture()) {
    const GridSurfaceSampler sampler(surface);
    if (what == "Shadow")
      ShadowMap(image_.pixels, sampler, *machine_, depth);
    else
      DistanceMap(image_.pixels, sampler, *machine_, depth,
                  what == "Add" ? DistanceSense::Add : DistanceSense::Subtract);
    UnlockTexture();
  }
  machine_.reset();
}

void PaintBox::Children(const std::string& what) {
  if (what != "Add" && what != "Sub" && what != "Shadow") return;
  colourType_ = kPaintColour;
  const SceneItems& scene = scene_.Items();
  EditItem* selected = scene.GetSelected();
  SurfaceObject* surface = SelectedSurface();
  if (!surface || !PrepareActiveImage(true)) return;
  machine_ = std::make_unique<GridMachine>();
  for (EditItem* item : scene.ItemsUnder(selected))
    if (!item->TestFlag(item_flags::kExcluded)) PaintObject(*item);
  CastMap(*surface, what);
  AfterEdit();
}

void PaintBox::ApplyToParent(const std::string& what) {
  if (what != "Add" && what != "Sub") return;
  SceneItems& scene = scene_.Items();
  EditItem* former = scene.GetSelected();
  EditItem* parent = former ? scene.FindObjectById(former->GetParentNumber()) : nullptr;
  if (!parent || parent == former || !parent->HasSurface() || !parent->GetMesh()) return;
  std::vector<EditItem*> casters{former};
  for (EditItem* item : scene.ItemsUnder(former)) casters.push_back(item);
  scene.SetSelected(parent);
  AddRedrawFlags(redraw::kAll);
  SetCurrentImage(int(MapKind::KelpaMap));
  if (!PrepareActiveImage(true)) return;
  machine_ = std::make_unique<GridMachine>();
  for (EditItem* item : casters)
    if (!item->TestFlag(item_flags::kExcluded)) PaintObject(*item);
  CastMap(*parent->GetMesh(), what);
  AfterEdit();
}

void PaintBox::Raytrace(const std::string& what) {
  if (what != "Default") return;
  colourType_ = kPaintColour;
  if (!PrepareActiveImage(true)) return;
  // The render job locks the map only while it reads it and while the main thread writes finished rows.
  if (platform::Texture* texture = CurrentTexture()) {
    TextureCanvas canvas(*texture);
    if (canvas.IsReady()) g_renderMachine.Raytrace(g_pKelpaApp->Host(), scene_.Items(), scene_, canvas);
  }
  AfterEdit();
}

void PaintBox::AfterEdit() {
  AddRedrawFlags(redraw::kScene);
  CommandRouter& router = *g_pCommandRouter;
  if (router.IsPlaying()) {
    // A script paces the expensive part to its speed: it runs once enough playback time has passed.
    const float factor = std::max(router.GetPlaybackControl().SpeedFactor(), 1e-9f);
    refreshAccumulator_ += 1.0f / factor;
    if (!(refreshAccumulator_ > static_cast<float>(router.ScriptSpeed()) + 1.0f)) return;
  }
  if (const SceneObject* maps = SelectedMaps()) {
    const int slot = maps->GetTextureIndex(activeKind_);
    if (Displaces(activeKind_)) RebuildObjectsShapedBy(slot);
    if (activeKind_ == int(MapKind::BumpMap)) scene_.Textures().ReleaseBumpTexture(slot);
  }
  if (activeKind_ == int(MapKind::BumpMap)) MarkAllViewsDirty();
  if (g_redraw.singleView != RedrawState::kNoView) g_pKelpaApp->RenderFrameNow();
  refreshAccumulator_ = 0;
}

void PaintBox::WriteImagePixels(uint32_t slot, std::span<const std::byte> pixels) {
  platform::Texture* texture = scene_.Textures().GetTexture(static_cast<int>(slot));
  platform::SurfaceDesc desc{};
  platform::LockedRect locked{};
  if (!texture || platform::Failed(texture->GetLevelDesc(0, &desc)) ||
      platform::Failed(texture->LockRect(0, &locked, nullptr, kEditLock)))
    return;
  // A snapshot of another size belongs to an image that has since been replaced.
  const bool fits = locked.pitch > 0 && pixels.size() == static_cast<size_t>(locked.pitch) * desc.height;
  if (fits) std::memcpy(locked.bits, pixels.data(), pixels.size());
  texture->UnlockRect(0);
  if (!fits) return;
  MarkPainted(scene_.Textures(), static_cast<int>(slot));
  scene_.Textures().ReleaseBumpTexture(static_cast<int>(slot));
  RebuildObjectsShapedBy(static_cast<int>(slot));
  MarkAllViewsDirty();
  AddRedrawFlags(redraw::kScene);
}

void PaintBox::RebuildObjectsShapedBy(int slot) {
  for (EditItem* item : scene_.Items().ObjectsShapedByMap(slot)) item->Rebuild();
}
