// A surface item's curve records: picking, selecting, adding, smoothing, fitting, mirroring and deleting them.
#include "core/redraw.h"
#include "modelling/surface_items/multi_line_item.h"
#include "platform/math/vector.h"

// Asks every record in turn and keeps the hit with the smallest distance, so the nearest curve
// wins; with no records the default-constructed PickHit comes back unchanged.
PickHit MultiLineItem::IntersectRay(const Ray& ray) const {
  PickHit best;
  for (const auto& record : records_) {
    const PickHit hit = record->IntersectRay(ray);
    if (hit.distance < best.distance) best = hit;
  }
  return best;
}

// Only a curve hit closer than 0.1 can be picked. picked starts at -1, so a ray that hits nothing
// that close clears the selection instead of keeping it. The views are marked dirty whether or not
// the selection moved, and the return value reports only whether the index changed.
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

// An item with no curve records still counts as non-empty while it is selected.
bool MultiLineItem::IsEmpty() const { return records_.empty() && !IsSelected(); }

EditItem* MultiLineItem::GetSelectedCurve() {
  // Handed out for change: see GetRecord.
  EnsureCurrent();
  // EnsureCurrent runs any owed rebuild first, so the record handed out matches the surface as
  // drawn.
  return selected_ == -1 ? nullptr : records_[static_cast<size_t>(selected_)].get();
}

void MultiLineItem::DeselectCurve() {
  selected_ = -1;
  surface_->ClearGeometry();
  // Built again where the surface is next needed, so the item does not vanish from the views.
  DeferRebuild();
}

// The changed mark must be set before Rebuild. Without it Rebuild would take its restore path and
// bring back the saved vertices, ignoring the edit.
void MultiLineItem::ChangedAndRebuilt() {
  SetChanged(true);
  Rebuild();
}

bool MultiLineItem::DeleteSelectedCurve() {
  if (selected_ == -1) return false;
  records_.erase(records_.begin() + selected_);
  selected_ = -1;
  ChangedAndRebuilt();
  // True only when the deletion removed the last record; selected_ is -1 by then.
  return records_.empty();
}

void MultiLineItem::SmoothSelectedCurve() {
  if (selected_ == -1) return;
  Curve& curve = records_[static_cast<size_t>(selected_)]->GetCurve();
  const int n = curve.GetNumPoints();
  // The resample count is three quarters of the point count, rounded down, but never under 64. For
  // 100 points, 300 & ~3 is 300, which passes 252, so the curve is resampled to 75 points. For 85
  // points, 255 & ~3 is 252, which does not pass, so the count is 64. The first count above 64
  // comes at 87 points, which gives 65.
  curve.Resample(((3 * n) & ~3) > 252 ? 3 * n / 4 : 64);
  curve.SmoothPass();
  ChangedAndRebuilt();
}

// Marks the views dirty but not the item as changed, so no surface rebuild follows.
void MultiLineItem::RedrawSelectedCurve() {
  if (selected_ != -1) records_[static_cast<size_t>(selected_)]->RedrawSelectedCurve();
  MarkAllViewsDirty();
}

void MultiLineItem::BeautifyAs(int kind) {
  if (selected_ == -1) return;
  records_[static_cast<size_t>(selected_)]->BeautifyAs(kind);
  ChangedAndRebuilt();
}

std::string MultiLineItem::Beautify() {
  if (selected_ == -1) return {};
  const std::string name = records_[static_cast<size_t>(selected_)]->Beautify();
  const std::string& current = surface_->GetName();
  // The surface takes the beautified name only if it has no name yet or its name starts with "B_"
  // (rfind from position 0 is a prefix test); any other name is kept.
  if (current.empty() || current.rfind("B_", 0) == 0) surface_->SetName(name);
  ChangedAndRebuilt();
  return name;
}

// Returns true only when nothing was painting and no curve was selected. While painting, the image
// is released only if it was saved, so a save that does not complete leaves painting active.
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

void MultiLineItem::AddCurve(const EditCurve& stroke_item) {
  // Strokes of fewer than two points add nothing and leave the item unchanged.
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
    // The rib is redrawn from whichever direction of the stroke has the smaller RMS distance from
    // the axis curve.
    const bool use_reversed = reversed.GetCurve().RmsDistance(axis) < stroke.GetCurve().RmsDistance(axis);
    rib->RedrawFrom(use_reversed ? reversed : stroke, false, false);
    records_.push_back(std::move(rib));
  }
  ChangedAndRebuilt();
}

// With fewer than two records, or with either of the first two curves empty, the defaults stay:
// the plane x = 0 through the origin.
void MultiLineItem::MirrorPlane(Vec3& normal, Vec3& point) const {
  normal = {1, 0, 0};
  point = {};
  if (records_.size() < 2) return;
  const Curve& p = records_[0]->GetCurve();
  const Curve& q = records_[1]->GetCurve();
  if (p.GetNumPoints() < 1 || q.GetNumPoints() < 1) return;
  const Vec3 f = (p.GetPoint(0) + q.GetPoint(0)) * 0.5f;
  const Vec3 h = (p.GetPoint(p.GetNumPoints() - 1) + q.GetPoint(q.GetNumPoints() - 1)) * 0.5f;
  const Vec3 pm = p.GetPoint(p.GetNumPoints() / 2), qm = q.GetPoint(q.GetNumPoints() / 2);
  // The plane contains both the direction from the ribs' mean start to their mean end and the
  // direction between their middle points. For ribs p (0,0,0)…(1,1,0)…(0,2,0) and q
  // (0,0,0)…(-1,1,0)…(0,2,0): h − f is (0,2,0), qm − pm is (-2,0,0), and their cross product
  // normalizes to (0,0,1).
  normal = platform::Normalize(platform::Cross(h - f, qm - pm));
  // Ribs whose middles line up with the axis span no plane: any plane through the axis serves.
  if (platform::LengthSquared(normal) == 0) normal = PerpendicularTo(h - f);
  // The plane passes through the mean of the four points. In the example that mean is (0,1,0).
  point = (f + h + pm + qm) * 0.25f;
}

void MultiLineItem::MirrorCurve() {
  if (selected_ == -1) return;
  const size_t originals = records_.size();
  auto copy = std::make_unique<EditCurve>(*records_[static_cast<size_t>(selected_)]);
  // The test uses the record count before the copy is appended. One or two curves are mirrored in
  // x; three or more are mirrored about the plane of the first two ribs.
  if (originals >= 3) {
    Vec3 n, q;
    MirrorPlane(n, q);
    copy->GetCurve().MirrorAboutPlane(n, q);
  } else {
    copy->GetCurve().MirrorX();
  }
  records_.push_back(std::move(copy));
  // The new copy becomes the selected curve.
  selected_ = static_cast<int>(records_.size()) - 1;
  ChangedAndRebuilt();
}

// Returns copies of the curves, skipping any with fewer than two points, so the result can be
// shorter than records_.
std::vector<Curve> MultiLineItem::UsableCurves() const {
  std::vector<Curve> curves;
  for (const auto& record : records_)
    if (record->GetCurve().GetNumPoints() >= 2) curves.push_back(record->GetCurve());
  return curves;
}
