// Curve records, storage, rebuilding and the verbs shared by lathe, line and loft items.
#include "modelling/multi_line_item.h"

#include <algorithm>
#include <ctime>

#include "core/archive.h"
#include "core/archive_error.h"
#include "core/command_text.h"
#include "core/d3d_app_framework.h"
#include "core/redraw.h"
#include "core/status_title.h"
#include "core/texture_names.h"
#include "draw/line_batch.h"
#include "modelling/beautify.h"
#include "modelling/curve_draw_context.h"
#include "modelling/object_render.h"
#include "modelling/scene_items.h"
#include "platform/math/vector.h"

// The item takes ownership of the surface, which WriteChildren and QueryById expect to be
// non-null.
MultiLineItem::MultiLineItem(std::unique_ptr<SurfaceObject> surface) : surface_(std::move(surface)) {}

MultiLineItem::~MultiLineItem() = default;

// Only the flags go into this chunk; the surface, records, link and mesh points are written as
// child chunks by WriteChildren.
void MultiLineItem::Save(File& file) const {
  Archive ar(file, Archive::Mode::Store);
  WriteFlags(ar);
  ar.Close();
}

// Setting records_read_ to 0 makes the child curve chunks that follow reuse the existing records
// in order instead of appending; FinishLoad then trims and clears it.
void MultiLineItem::Load(File& file) {
  Archive ar(file, Archive::Mode::Load);
  ReadFlags(ar);
  records_read_ = 0;
}

// The order is surface, each record, link, then mesh points only if present. Reading dispatches
// each chunk by class id in QueryById.
void MultiLineItem::WriteChildren(File& file) const {
  WriteChunk(*surface_, file);
  for (const auto& record : records_) WriteChunk(*record, file);
  WriteChunk(Link(), file);
  if (meshPoints_) WriteChunk(*meshPoints_, file);
}

// Maps a child chunk's class id to the object it is read into, or null for an unknown id. Mesh
// points are always made fresh and marked untriangulated, so the next Rebuild triangulates them on
// the rebuilt surface.
StreamItem* MultiLineItem::QueryById(uint32_t id) {
  if (id == SceneObject::kClassId) return surface_.get();
  if (id == ItemLinkPart::kClassId) return &Link();
  if (id == MeshPoints::kClassId) {
    meshPoints_ = std::make_unique<MeshPoints>();
    meshPointsUntriangulated_ = true;
    return meshPoints_.get();
  }
  if (id == item_class::kEditCurve) {
    // A stored form read into a live item (an undo) is read into its existing records, in order.
    const size_t index = records_read_ ? (*records_read_)++ : records_.size();
    if (index < records_.size()) return records_[index].get();
    records_.push_back(std::make_unique<EditCurve>());
    return records_.back().get();
  }
  return nullptr;
}

// Ends a chunk load: trims reused records to the count read, clears a selection that no longer
// exists and defers the rebuild. It always reports success.
bool MultiLineItem::FinishLoad() {
  if (records_read_) {
    // Records the stored form does not have go.
    records_.resize(*records_read_);
    // A selected index of 2 with two records left becomes -1, which every selected_ user treats as
    // no selection.
    if (selected_ >= static_cast<int>(records_.size())) selected_ = -1;
    records_read_.reset();
  }
  DeferRebuild();
  return true;
}

// Marks the item changed, so the deferred Rebuild rebuilds the surface instead of restoring saved
// vertices.
void MultiLineItem::DeferRebuild() {
  SetChanged(true);
  rebuild_deferred_ = true;
}

void MultiLineItem::EnsureCurrent() const {
  // The deferred rebuild fills in what reading would have built, so running it from a const reader
  // changes nothing that reader could have seen otherwise.
  if (rebuild_deferred_) const_cast<MultiLineItem*>(this)->Rebuild();
}

// Each reader that needs built geometry goes through here or EnsureCurrent, so a deferred rebuild
// runs before its first use.
SurfaceObject& MultiLineItem::CurrentSurface() const {
  EnsureCurrent();
  return *surface_;
}

// The record count comes first, so ReadDocument can size its loop. The flags are marked as holding
// flat textures, properties and name before they are written, and those three parts follow them.
void MultiLineItem::WriteDocument(Archive& ar) const {
  ar.WriteU32(static_cast<uint32_t>(records_.size()));
  MarkStoredParts(item_flags::kFlatTextures | item_flags::kFlatProperties | item_flags::kFlatName);
  WriteFlags(ar);
  surface_->WriteTextures(ar);
  surface_->WriteProperties(ar);
  surface_->WriteName(ar);
  for (const auto& record : records_) record->Write(ar);
}

// Clears the selection and geometry, then appends the records read to records_ and defers the
// rebuild. Bad data throws ArchiveError.
void MultiLineItem::ReadDocument(Archive& ar) {
  DeselectCurve();
  SetChanged(true);
  const uint32_t count = ar.ReadU32();
  // Every record is at least its tag, its 17-byte head and a point count.
  ar.ExpectAvailable(count, 8 + 17 + 4, "curve records");
  ReadFlags(ar);
  // Writers put the surface's chunks in either of two orders: each is read by its tag.
  while (surface_->ReadFlatChunk(ar)) {
  }
  for (uint32_t i = 0; i < count; ++i) {
    EditItem::FlatResult read = EditItem::ReadFromArchive(ar);
    auto* curve = dynamic_cast<EditCurve*>(read.item.get());
    if (!curve)
      throw ArchiveError(ArchiveError::Kind::BadFormat,
                         GetTypeName() + " curve record " + std::to_string(i) + " is not an edit curve");
    // The item is released only after the type check, so a record of the wrong type is still freed
    // by its unique_ptr when the throw unwinds.
    read.item.release();
    records_.emplace_back(curve);
  }
  DeferRebuild();
}

// Deep-copies the records, selection and spare value from another multi-line item and clears
// paint. Mesh points are remade from the source's points and triangulated on this item's surface,
// which CurrentSurface builds first if owed. Other item types and self-copies are ignored.
void MultiLineItem::CopyFrom(const EditItem& other) {
  const auto* source = dynamic_cast<const MultiLineItem*>(&other);
  if (!source || source == this) return;
  spare_ = source->spare_;
  records_.clear();
  for (const auto& record : source->records_) records_.push_back(std::make_unique<EditCurve>(*record));
  selected_ = source->selected_;
  paint_.Clear();
  meshPoints_.reset();
  meshPointsUntriangulated_ = false;
  if (source->meshPoints_ && !records_.empty()) {
    meshPoints_ = std::make_unique<MeshPoints>(source->meshPoints_->Points());
    meshPoints_->Triangulate(CurrentSurface());
  }
  CopyBase(other);
  SetChanged(true);
}

std::string MultiLineItem::GetCaption() const {
  static constexpr const char* kSketchCaptions[] = {"Sketch on Image Map", "Sketch on Kelpa Map", "Sketch on Bump Map"};
  // A selected curve's caption wins over painting, and painting wins over the plain edit caption.
  if (selected_ != -1) return records_[static_cast<size_t>(selected_)]->GetCaption();
  if (paint_.Painting()) return kSketchCaptions[paint_.Active()];
  return "Edit " + GetTypeName();
}

// Draws shown curves, then the selection's curves and axis when this item is selected, then the
// mapped stroke. Hidden layers draw nothing. Colours of the linked object are synced to the device
// first whenever a device exists and the item is not excluded.
void MultiLineItem::DrawCurves(const CurveDrawContext& context) {
  using namespace curve_colours;
  if (!context.scene.IsLayerVisible(*this)) return;
  if (context.showCurves)
    for (const auto& record : records_) record->GetCurve().Draw(context.lines, kShown);
  if (g_pDevice && !TestFlag(item_flags::kExcluded))
    CurrentSurface().SyncLinkedColours(*g_pDevice, LinkedObject().GetTextureSlots());
  if (context.scene.IsSelection(this)) {
    for (size_t i = 0; i < records_.size(); ++i) {
      const Curve& curve = records_[i]->GetCurve();
      if (static_cast<int>(i) == selected_) {
        if (context.softEdit)
          curve.DrawFalloff(context.lines, kFalloffCentre, kFalloffOutside, context.softEdit->centre,
                            context.softEdit->falloff);
        else
          curve.Draw(context.lines, kSelected);
      } else if (context.curveDisplay) {
        // Unselected curves are dimmed only while another curve is selected.
        curve.Draw(context.lines, selected_ == -1 ? kOther : kOtherDimmed);
      }
    }
    if (DrawsAxis() && context.curveDisplay) CurrentSurface().GetCurves().Draw(context.lines, kAxis);
  }
  if (context.mapStroke && !context.mapStroke->TestFlag(item_flags::kExcluded)) DrawMapped(context);
}

// Each stroke point's x and y is clamped to [0, 1], so (1.3, -0.2) maps to (1, 0). Points where
// the surface evaluation fails are left out of the drawn curve.
void MultiLineItem::DrawMapped(const CurveDrawContext& context) const {
  // The stroke's (x, y) taken as paint-map coordinates on this surface.
  Curve mapped;
  for (const Vec3& p : context.mapStroke->GetCurve().Points()) {
    Vec3 point, normal;
    if (CurrentSurface().EvaluateAt(std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f), point, normal, false))
      mapped.AddPoint(point);
  }
  mapped.Draw(context.lines, curve_colours::kStroke);
}

// Keeps the nearest hit over all records; with no records the default PickHit is returned.
PickHit MultiLineItem::IntersectRay(const Ray& ray) const {
  PickHit best;
  for (const auto& record : records_) {
    const PickHit hit = record->IntersectRay(ray);
    if (hit.distance < best.distance) best = hit;
  }
  return best;
}

// Only a hit nearer than 0.1 selects. A miss clears the selection to -1. Views are dirtied in
// every case, and the result tells whether the selection changed.
bool MultiLineItem::PickCurve(const Ray& ray) {
  float best = 0.1f;
  int picked = -1;
  for (size_t i = 0; i < records_.size(); ++i) {
    const float d = records_[i]->IntersectRay(ray).distance;
    if (d < best) {
      best = d;
      picked = static_cast<int>(i);
    }
  }
  const bool changed = picked != selected_;
  selected_ = picked;
  MarkAllViewsDirty();
  return changed;
}

// Bounds grow only when the geometry reports at least one point. Empty geometry leaves them empty.
void MultiLineItem::UpdateBounds() {
  EmptyBounds();
  BoundingBox box;
  if (CurrentSurface().Geometry().ExtendBox(box) > 0) GrowBounds(box.minimum, box.maximum);
}

// Moves the surface geometry, its axis, every curve and any mesh points by the same matrix. Each
// curve's free direction is cleared, and the bounds are recomputed last.
void MultiLineItem::Transform(const platform::Matrix& m, const platform::Matrix* direction) {
  SurfaceObject& surface = CurrentSurface();
  surface.Geometry().Transform(m, direction);
  surface.TransformAxis(m);
  for (auto& record : records_) {
    record->GetCurve().Transform(m);
    record->SetFreeDirection(false);
  }
  if (meshPoints_) meshPoints_->TransformVertices(m, direction);
  UpdateBounds();
}

bool MultiLineItem::EvaluateSurface(float u, float v, Vec3& point, Vec3& normal) const {
  return CurrentSurface().EvaluateBase(u, v, point, normal);
}

// Rebuilds the surface if it changed, or else restores the saved vertices. It then applies
// displacement and smoothing, rebuilds normals only when one of them moved vertices, refreshes the
// title, bounds and views, and finally brings the mesh points up to date.
void MultiLineItem::Rebuild() {
  // Cleared first, so a reader reached during the rebuild through EnsureCurrent does not start
  // another rebuild.
  rebuild_deferred_ = false;
  GeometryBuffer& geometry = surface_->Geometry();
  // Each step's process-clock ticks go into the status text the title shows.
  std::string status;
  std::clock_t start = std::clock();
  // Each call appends the name and the ticks since the previous step, such as " ApplySmoothing:
  // 3", and restarts the timing.
  auto step = [&](const char* name) {
    const std::clock_t now = std::clock();
    status += std::string(" ") + name + ": " + std::to_string(now - start);
    start = now;
  };
  if (IsChanged()) {
    SetChanged(false);
    RebuildSurface();
    geometry.SaveVertices();
    step("CreateKelpaPrim");
  } else {
    // Starting from the saved undisplaced vertices means repeated rebuilds, such as a moving
    // displacement slider, do not displace or smooth an already displaced shape.
    geometry.RestoreVertices();
    step("RestoreKelpaPrim");
  }
  // Shaped by the Kelpa Map it is drawn with: its linked object's.
  const bool displaced = surface_->ApplyDisplacement(LinkedObject().GetTextureSlots(), paint_.DisplacementTexture());
  step("ApplyKelpaMapping");
  // The normals saved with the vertices (or just built with them) stay right unless displacement or
  // smoothing moves the vertices (smoothing does from an intensity of 0.01).
  const bool smoothed = surface_->GetProperty(object_property::kSmoothIntensity) >= 0.01f;
  if (smoothed) surface_->SmoothGeometry();
  step("ApplySmoothing");
  if (displaced || smoothed) surface_->GenerateMesh(surface_->GetGridSize());
  step("Calc Normals");
  ShowTriangleCount(status);
  MarkAllViewsDirty();
  UpdateBounds();
  AddRedrawFlags(redraw::kScene);
  // Mesh points read in a load are triangulated once. In mesh-point mode their faces are rebuilt
  // on the new surface; otherwise they are only told the surface reshaped.
  if (meshPoints_ && meshPointsUntriangulated_) {
    meshPointsUntriangulated_ = false;
    meshPoints_->Triangulate(*surface_);
  } else if (IsMeshPointMode()) {
    meshPoints_->BuildFaces(*surface_);
  } else if (meshPoints_) {
    meshPoints_->SurfaceReshaped();
  }
}

// Rebuilds when the surface is not shaped by the linked object's current slots.
void MultiLineItem::FollowShapingMap() {
  // An owed rebuild uses the maps as they are when it runs.
  if (rebuild_deferred_) return;
  if (!surface_->IsShapedBy(LinkedObject().GetTextureSlots())) Rebuild();
}

void MultiLineItem::ShowTriangleCount(const std::string& status) const {
  ShowHeldTitle("   Num Tris: " + std::to_string(surface_->Geometry().GetTriangleCount()) + status, kTitleHold);
}

// Needs both mesh points and the ShowMeshPoints render flag on the surface; every count, array and
// draw below switches on this.
bool MultiLineItem::IsMeshPointMode() const {
  return meshPoints_ && (surface_->GetRenderFlags() & RenderFlag::ShowMeshPoints) != 0;
}

// Skips excluded items and items on hidden layers. With HasFlag1 set, the mirrored half is drawn
// first under a mirror transform, and then the item is drawn normally.
void MultiLineItem::Render(platform::Device& device, const ObjectPass& pass, bool current) {
  if (TestFlag(item_flags::kExcluded)) return;
  if (const SceneItems* scene = CurrentScene(); scene && !scene->IsLayerVisible(*this)) return;
  SurfaceObject& surface = CurrentSurface();
  // Drawn with the linked object's maps and colours; while sketching, the image being painted shows in
  // place of its map.
  ObjectPass painted = pass;
  painted.slots = &LinkedObject().GetTextureSlots();
  // Bump drawing is on when the pass asks for it or the linked slots hold their own bump map.
  painted.bump = painted.bump || HoldsOwnBumpMap(*painted.slots);
  if (paint_.Painting()) {
    painted.replacement = paint_.ReplacementTexture();
    painted.bumpTexture = paint_.BumpTexture();
    painted.bump = painted.bump || painted.bumpTexture != nullptr;
  }
  auto draw = [&](const ObjectPass& drawn) {
    // Mesh points take over only the pass matching the surface's blend mode; every other pass
    // renders the surface itself. current becomes the overlay flag, so wire and points show only
    // on the current item.
    if (IsMeshPointMode() && drawn.pass == surface.GetBlendMode())
      meshPoints_->Draw(device, drawn, current);
    else
      surface.Render(device, drawn);
  };
  if (HasFlag1()) {
    // The symmetrical half: mirrored in x, so its faces turn the other way round.
    ObjectPass mirrored = painted;
    mirrored.face = true;
    // The world transform is reset before the normal draw so the unmirrored half is not drawn
    // mirrored.
    SurfaceObject::SetMirrorTransform(device);
    draw(mirrored);
    SurfaceObject::ResetWorldTransform(device);
  }
  draw(painted);
}

// Each of the counts below builds the surface first and then follows mesh-point mode.
int MultiLineItem::GetTriangleCount() const {
  EnsureCurrent();
  return IsMeshPointMode() ? meshPoints_->GetTriangleCount() : surface_->Geometry().GetTriangleCount();
}

int MultiLineItem::GetFaceCount() const {
  EnsureCurrent();
  return IsMeshPointMode() ? meshPoints_->GetTriangleCount() : surface_->CountFaces();
}

int MultiLineItem::GetVertexCount() const {
  EnsureCurrent();
  return IsMeshPointMode() ? meshPoints_->GetVertexCount() : surface_->Geometry().GetVertexCount();
}

MeshArrays MultiLineItem::GetMeshArrays(int index_base, bool mirrored) const {
  EnsureCurrent();
  return IsMeshPointMode() ? meshPoints_->GetMeshArrays(index_base, mirrored)
                           : surface_->GetMeshArrays(index_base, mirrored);
}

// Does nothing without mesh points. Otherwise it builds the surface first so relaxing works on
// current geometry.
void MultiLineItem::RelaxMeshPoints() {
  if (!meshPoints_) return;
  EnsureCurrent();
  meshPoints_->Relax();
  MarkAllViewsDirty();
  AddRedrawFlags(redraw::kScene);
}

// Callers must ensure meshPoints_ exists. Clearing the untriangulated mark stops the next Rebuild
// from triangulating a second time.
void MultiLineItem::MeshPointsChanged() {
  meshPointsUntriangulated_ = false;
  meshPoints_->Triangulate(CurrentSurface());
  MarkAllViewsDirty();
  AddRedrawFlags(redraw::kScene | redraw::kPanels);
}

// Empty only with no records and no selection.
bool MultiLineItem::IsEmpty() const { return records_.empty() && !IsSelected(); }

EditItem* MultiLineItem::GetSelectedCurve() {
  // Handed out for change: see GetRecord.
  EnsureCurrent();
  return selected_ == -1 ? nullptr : records_[static_cast<size_t>(selected_)].get();
}

// Clearing geometry here forces CurrentSurface to rebuild it through the deferred rebuild.
void MultiLineItem::DeselectCurve() {
  selected_ = -1;
  surface_->ClearGeometry();
  // Built again where the surface is next needed, so the item does not vanish from the views.
  DeferRebuild();
}

void MultiLineItem::ChangedAndRebuilt() {
  SetChanged(true);
  Rebuild();
}

// Returns true when the last record was just removed; with one record, deleting it returns true.
bool MultiLineItem::DeleteSelectedCurve() {
  if (selected_ == -1) return false;
  records_.erase(records_.begin() + selected_);
  selected_ = -1;
  ChangedAndRebuilt();
  return records_.empty();
}

void MultiLineItem::SmoothSelectedCurve() {
  if (selected_ == -1) return;
  Curve& curve = records_[static_cast<size_t>(selected_)]->GetCurve();
  const int n = curve.GetNumPoints();
  // For n = 100, (300 & ~3) = 300 exceeds 252, so 75 points are kept. For n = 80, 240 does not, so
  // 64 are used. For n = 86, 256 exceeds 252 but 258 / 4 is still 64.
  curve.Resample(((3 * n) & ~3) > 252 ? 3 * n / 4 : 64);
  curve.SmoothPass();
  ChangedAndRebuilt();
}

void MultiLineItem::RedrawSelectedCurve() {
  if (selected_ != -1) records_[static_cast<size_t>(selected_)]->RedrawSelectedCurve();
  MarkAllViewsDirty();
}

void MultiLineItem::BeautifyAs(int kind) {
  if (selected_ == -1) return;
  records_[static_cast<size_t>(selected_)]->BeautifyAs(kind);
  ChangedAndRebuilt();
}

// The item takes the beautified name only when it has no name or its name starts with "B_". The
// name is returned either way.
std::string MultiLineItem::Beautify() {
  if (selected_ == -1) return {};
  const std::string name = records_[static_cast<size_t>(selected_)]->Beautify();
  const std::string& current = surface_->GetName();
  if (current.empty() || current.rfind("B_", 0) == 0) surface_->SetName(name);
  ChangedAndRebuilt();
  return name;
}

// Returns true only when nothing inside the item was sub-selected, telling the caller to cancel
// further. Painting ends only if the paint image saves; a failed save keeps it.
bool MultiLineItem::CancelSubSelection() {
  MarkAllViewsDirty();
  if (paint_.Painting()) {
    if (SavePaintImage()) ReleasePaintImage();
    return false;
  }
  if (selected_ == -1) return true;
  DeselectCurve();
  return false;
}

// Strokes under two points are ignored. The first stroke, or any stroke on a surface that adds
// separate curves, is stored as drawn. Otherwise a rib is built from the surface's curves and
// redrawn from the stroke in whichever direction lies nearer the axis by RMS distance.
void MultiLineItem::AddCurve(const EditCurve& stroke_item) {
  if (stroke_item.GetCurve().GetNumPoints() < 2) return;
  EditCurve stroke(stroke_item);
  stroke.StrokeSmooth(EditCurve::StrokeSmoothing());
  const SurfaceObject& surface = CurrentSurface();
  if (records_.empty() || surface.AddsSeparateCurves()) {
    records_.push_back(std::make_unique<EditCurve>(stroke));
    selected_ = -1;
  } else {
    // A further rib of a lathe: the stroke's shape at the depth of the surface's axis.
    auto rib = std::make_unique<EditCurve>(surface.GetCurves(), Vec3{0, 1, 0});
    EditCurve reversed(stroke);
    reversed.GetCurve().AssignReversed(stroke.GetCurve());
    const Curve& axis = surface.GetCurves();
    const bool use_reversed = reversed.GetCurve().RmsDistance(axis) < stroke.GetCurve().RmsDistance(axis);
    rib->RedrawFrom(use_reversed ? reversed : stroke, false, false);
    records_.push_back(std::move(rib));
  }
  ChangedAndRebuilt();
}

// Falls back to the x = 0 plane through the origin with fewer than two records or an empty curve.
// Otherwise the normal is the cross of the axis from the start midpoint f to the end midpoint h
// with the line between the two curves' middles. The point is the mean of those four points.
void MultiLineItem::MirrorPlane(Vec3& normal, Vec3& point) const {
  normal = {1, 0, 0};
  point = {};
  if (records_.size() < 2) return;
  const Curve& p = records_[0]->GetCurve();
  const Curve& q = records_[1]->GetCurve();
  if (p.GetNumPoints() < 1 || q.GetNumPoints() < 1) return;
  const Vec3 f = (p.GetPoint(0) + q.GetPoint(0)) * 0.5f;
  const Vec3 h = (p.GetPoint(p.GetNumPoints() - 1) + q.GetPoint(q.GetNumPoints() - 1)) * 0.5f;
  // The middle is index n / 2, so a 7-point curve uses point 3.
  const Vec3 pm = p.GetPoint(p.GetNumPoints() / 2), qm = q.GetPoint(q.GetNumPoints() / 2);
  normal = platform::Normalize(platform::Cross(h - f, qm - pm));
  // Ribs whose middles line up with the axis span no plane: any plane through the axis serves.
  if (platform::LengthSquared(normal) == 0) normal = PerpendicularTo(h - f);
  point = (f + h + pm + qm) * 0.25f;
}

// With three or more records, the copy is mirrored about the plane from the first two. With fewer,
// it is mirrored in x. The copy is appended and becomes the selection.
void MultiLineItem::MirrorCurve() {
  if (selected_ == -1) return;
  const size_t originals = records_.size();
  auto copy = std::make_unique<EditCurve>(*records_[static_cast<size_t>(selected_)]);
  if (originals >= 3) {
    Vec3 n, q;
    MirrorPlane(n, q);
    copy->GetCurve().MirrorAboutPlane(n, q);
  } else {
    copy->GetCurve().MirrorX();
  }
  records_.push_back(std::move(copy));
  selected_ = static_cast<int>(records_.size()) - 1;
  ChangedAndRebuilt();
}

// Curves with fewer than two points are left out; the rest are copied by value.
std::vector<Curve> MultiLineItem::UsableCurves() const {
  std::vector<Curve> curves;
  for (const auto& record : records_)
    if (record->GetCurve().GetNumPoints() >= 2) curves.push_back(record->GetCurve());
  return curves;
}

void MultiLineItem::SetDisplacement(float value) {
  CurrentSurface().SetProperty(object_property::kKelpaDisplacement, value);
  Rebuild();
}

void MultiLineItem::SetSmoothing(float value) {
  CurrentSurface().SetSmoothIntensity(value);
  Rebuild();
}

// Ensures at least one pass, and raises only a resolution of exactly 32 to 96; other resolutions
// are kept.
void MultiLineItem::EnableDisplacementMap() {
  SurfaceObject& surface = CurrentSurface();
  if (surface.GetPassCount() == 0) surface.SetPassCount(1);
  if (surface.GetResolution() == 32) surface.SetResolution(96);
  ChangedAndRebuilt();
}

void MultiLineItem::RestoreDefaultTextures() {
  CurrentSurface().ReloadMissingTextures();
  Rebuild();
}

// Always succeeds.
bool MultiLineItem::GetLinkedTextureSlots(TextureSlots& out) const {
  out = LinkedObject().GetTextureSlots();
  return true;
}

// Copies the slots into the linked object. Only with rebuild set does it rebuild this item and
// refresh the scene item that owns the linked surface.
void MultiLineItem::SetLinkedTextureSlots(const TextureSlots& slots, bool rebuild) {
  LinkedObject().CopyTextureSlots(slots, true);
  if (!rebuild) return;
  ChangedAndRebuilt();
  // The owner is shaped by its own Kelpa Map, which may just have changed.
  if (const SceneItems* scene = CurrentScene())
    if (EditItem* owner = scene->FindLinkedItem(CurrentSurface())) owner->Refresh();
}

void MultiLineItem::SetResolutionSlider(float value) {
  CurrentSurface().SetResolutionFromSlider(value);
  ChangedAndRebuilt();
}

// A scene redraw is flagged up front for every verb, including those that return early. Verbs not
// matched here, and Scale after its own step, go to the base handler.
void MultiLineItem::HandleCommand(const std::string& verb, const std::string& arguments) {
  SceneItems* scene = CurrentScene();
  AddRedrawFlags(redraw::kScene);
  if (verb == "Curve" && arguments == "New") {
    if (scene) AddCurve(scene->GetScratchCurve());
    selected_ = -1;
  } else if (verb == "AddMeshPoint") {
    const auto [u, v] = ParseFloatPair(arguments);
    // AddMeshPoint creates the mesh points on first use; the other mesh-point verbs do nothing
    // without them.
    if (!meshPoints_) meshPoints_ = std::make_unique<MeshPoints>();
    meshPoints_->AddMeshPoint(u, v);
    MeshPointsChanged();
  } else if (verb == "SelectMeshPoint") {
    const auto [u, v] = ParseFloatPair(arguments);
    if (meshPoints_) meshPoints_->SelectMeshPoint(u, v);
  } else if (verb == "MoveMeshPoint") {
    if (!meshPoints_) return;
    const auto [u, v] = ParseFloatPair(arguments);
    meshPoints_->MoveMeshPoint(u, v);
    MeshPointsChanged();
  } else if (verb == "MeshPt" && arguments == "Delete") {
    if (!meshPoints_) return;
    meshPoints_->DeleteMeshPoint();
    MeshPointsChanged();
  } else if (verb == "MeshPt" && arguments == "Deselect") {
    if (meshPoints_) meshPoints_->Deselect();
  } else if (verb == "Trans" && arguments == "Update") {
    Rebuild();
    RequestRender();
  } else if (verb == "Scale") {
    const float factor = ParseFloat(arguments);
    SurfaceObject& surface = CurrentSurface();
    // Both displacement amounts are scaled by the same factor as the item, before the base handler
    // scales the geometry.
    for (int displacement : {object_property::kKelpaDisplacement, object_property::kWarpDisplacement})
      surface.SetProperty(displacement, surface.GetProperty(displacement) * factor);
    EditItem::HandleCommand(verb, arguments);
  } else if (verb == "SetTexture") {
    const auto [kind, index] = ParseIntPair(arguments);
    // Nine slots, one per map kind; an index outside the texture table (such as -1) names no texture.
    if (kind < 0 || kind >= TextureSlots::kSlotCount || index < 0 || index >= TextureNames::kCapacity) return;
    TextureSlots slots;
    GetLinkedTextureSlots(slots);
    slots.SetTexture(kind, index);
    SetLinkedTextureSlots(slots, true);
  } else if (verb == "Smooth" && arguments == "Curve") {
    SmoothSelectedCurve();
  } else if (verb == "Beautify") {
    if (const auto kind = BeautifyKindFromLabel(arguments)) BeautifyAs(static_cast<int>(*kind));
  } else if (verb == "Clone" && arguments == "Curve") {
    if (selected_ == -1) return;
    records_.push_back(std::make_unique<EditCurve>(*records_[static_cast<size_t>(selected_)]));
    selected_ = static_cast<int>(records_.size()) - 1;
    ChangedAndRebuilt();
  } else if (verb == "Clone" && arguments == "MirrorCurve") {
    MirrorCurve();
  } else if (verb == "LoadMap") {
    const MapFileArgument map = ParseMapFileArgument(arguments);
    CurrentSurface().LoadTexture(map.kind, map.path);
  } else if (verb == "LocalMirror") {
    SetFlag2(ParseBool(arguments));
    ChangedAndRebuilt();
  } else if (verb == "SetTMF") {
    const auto [bit, on] = ParseIntPair(arguments);
    // The bit is masked to 0 to 31, so 33 sets or clears bit 1, mask 2.
    const uint32_t mask = 1u << (static_cast<uint32_t>(bit) & 31);
    SurfaceObject& surface = CurrentSurface();
    const uint32_t flags = surface.GetRenderFlags();
    surface.SetRenderFlags(on ? flags | mask : flags & ~mask);
    AddRedrawFlags(redraw::kScene | redraw::kPanels);
  } else if (verb == "Symmetrical") {
    SetFlag1(ParseBool(arguments));
  } else if (verb == "SetKelpaDisplacement") {
    SetDisplacement(ParseFloat(arguments));
    AddRedrawFlags(redraw::kPanels);
  } else if (verb == "SetKelpaResolution") {
    SetResolutionSlider(ParseFloat(arguments));
    AddRedrawFlags(redraw::kPanels);
  } else if (verb == "SetOPF") {
    using namespace object_property;
    const auto [n, value] = ParseUIntFloat(arguments);
    // A property number at or past the property count is ignored, with no redraw flagged beyond
    // the scene.
    if (n >= static_cast<uint32_t>(kObjectPropertyCount)) return;
    const int property = static_cast<int>(n);
    CurrentSurface().SetProperty(property, value);
    AddRedrawFlags(redraw::kScene | redraw::kPanels);
    // Only these three properties change the surface's shape, so only they cost a rebuild.
    if (property == kKelpaDisplacement || property == kSmoothIntensity || property == kWarpDisplacement) Rebuild();
  } else if (verb == "Paste" && (arguments == "Material" || arguments == "Properties")) {
    EditItem* source = scene ? scene->FirstSlotObject() : nullptr;
    SurfaceObject* from = source ? source->GetMesh() : nullptr;
    SurfaceObject& surface = CurrentSurface();
    // Nothing is pasted when there is no slot object, it has no mesh, or it is this item's own
    // surface.
    if (!from || from == &surface) return;
    if (arguments == "Material")
      surface.PasteMaterial(*from);
    else
      surface.CopyProperties(*from);
    Rebuild();
    AddRedrawFlags(redraw::kScene | redraw::kPanels);
  } else {
    EditItem::HandleCommand(verb, arguments);
  }
}
