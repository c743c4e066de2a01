// Lathe, line and loft items: construction, names, clones and rebuilding their surfaces.
#include "modelling/surface_items/surface_items.h"

#include <cmath>

#include "modelling/objects/default_names.h"
#include "platform/math/vector.h"

namespace {

// A new default item whose surface is a copy of the source's, then the source item copied in.
template <typename Item, typename Surface>
std::unique_ptr<EditItem> CloneItem(const Item& source) {
  // The surface is copied through the Surface type named by the caller, so a lathe copies through
  // LatheSurface while lines and lofts use SurfaceObject. The item's own data is copied after.
  auto copy = std::make_unique<Item>();
  static_cast<Surface&>(*copy->GetMesh()).CopySurface(static_cast<const Surface&>(source.Surface()));
  copy->CopyFrom(source);
  return copy;
}

}  // namespace

// Each default constructor delegates to the FromFlatDocument one and then takes a default name.
// Only the default constructors name the item.
LatheItem::LatheItem() : LatheItem(FromFlatDocument{}) { SetName(NextDefaultName(NamedKind::Lathe)); }
LatheItem::LatheItem(FromFlatDocument) : MultiLineItem(std::make_unique<LatheSurface>()) {}

LineItem::LineItem() : LineItem(FromFlatDocument{}) { SetName(NextDefaultName(NamedKind::Line)); }
LineItem::LineItem(FromFlatDocument) : MultiLineItem(std::make_unique<LineSurface>()) {}

LoftItem::LoftItem() : LoftItem(FromFlatDocument{}) { SetName(NextDefaultName(NamedKind::Loft)); }
LoftItem::LoftItem(FromFlatDocument) : MultiLineItem(std::make_unique<LoftSurface>()) {}

std::unique_ptr<EditItem> LatheItem::Clone() const { return CloneItem<LatheItem, LatheSurface>(*this); }
std::unique_ptr<EditItem> LineItem::Clone() const { return CloneItem<LineItem, SurfaceObject>(*this); }
std::unique_ptr<EditItem> LoftItem::Clone() const { return CloneItem<LoftItem, SurfaceObject>(*this); }

void LatheItem::RebuildSurface() {
  std::vector<Curve> ribs;
  // Every record becomes a rib, including those of fewer than two points; only the mirrored ribs
  // skip those.
  for (int i = 0; i < GetCurveCount(); ++i) ribs.push_back(GetRecord(i).GetCurve());
  Vec3 normal{1, 0, 0}, point;
  if (HasFlag2()) {
    // With more than two ribs, ribs 2 onward are mirrored about the plane of ribs 0 and 1; ribs 0
    // and 1 are not mirrored.
    if (GetCurveCount() > 2) {
      MirrorPlane(normal, point);
      for (int i = 2; i < GetCurveCount(); ++i) {
        if (GetRecord(i).GetCurve().GetNumPoints() <= 1) continue;
        ribs.push_back(GetRecord(i).GetCurve());
        ribs.back().MirrorAboutPlane(normal, point);
      }
    } else {
      for (int i = 0; i < GetCurveCount(); ++i) {
        const Curve& c = GetRecord(i).GetCurve();
        // With one or two ribs, a rib whose middle point lies within 0.01 of x = 0 is not mirrored
        // in x.
        if (c.GetNumPoints() <= 1 || std::fabs(c.GetPoint(c.GetNumPoints() / 2).x) <= 0.01f) continue;
        ribs.push_back(c);
        ribs.back().MirrorX();
      }
    }
  }
  // When no plane was computed, Build gets normal (1,0,0) and the default point.
  Lathe().Build(ribs, HasFlag2(), HasFlag20(), normal, point);
}

void LineItem::RebuildSurface() { GetMesh()->Build(UsableCurves(), HasFlag2(), HasFlag20()); }

void LoftItem::RebuildSurface() {
  SurfaceObject& surface = *GetMesh();
  // Cleared first, so with no usable curves the surface is left with no geometry.
  surface.ClearGeometry();
  std::vector<Curve> curves = UsableCurves();
  if (curves.empty()) return;
  const Vec3 first = curves[0].GetPoint(0);
  if (curves.size() == 1) {
    Curve segment;
    segment.AddPoint(first);
    segment.AddPoint(first + Vec3{0.1f, 0, 0});
    curves.push_back(segment);
  }
  if (curves.size() == 2) {
    Curve moved = curves[0];
    // With two curves, a third is added: the first curve moved by its chord. A first curve running
    // from (0,0,0) to (2,0,0) gives a third curve shifted by (2,0,0).
    const Vec3 chord = curves[0].GetPoint(curves[0].GetNumPoints() - 1) - first;
    for (int i = 0; i < moved.GetNumPoints(); ++i) moved.GetPoint(i) += chord;
    curves.push_back(moved);
  }
  surface.Build(curves, HasFlag2(), HasFlag20());
}
