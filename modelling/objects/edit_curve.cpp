// The edit curve item: storage, transforms, shape fitting and its commands.
#include "modelling/objects/edit_curve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/command_text.h"
#include "core/redraw.h"
#include "core/status_title.h"
#include "modelling/curves/beautify.h"
#include "modelling/curves/curve_draw_context.h"
#include "modelling/objects/scene_items.h"
#include "platform/chunks/archive.h"
#include "platform/files/archive_error.h"
#include "platform/geometry/curve_geometry.h"
#include "platform/geometry/ray.h"
#include "platform/geometry/transform_about.h"
#include "platform/math/angles.h"
#include "platform/math/vector.h"

namespace {

// Holds one drawn curve with its drawing direction, free-direction byte and angle, stores them in
// the chunked and flat formats, and runs the curve's commands. HandleCommand finds the verb in a
// table and calls its handler. The redraw handlers take the scene's scratch stroke, and the widget
// handlers soft-transform the points around the scene's soft-edit centre. Three values here are
// shared by every curve: whether a stroke is being drawn onto a map, whether strokes are smoothed,
// and the point index "RuleStart" leaves for the next "RuleEnd" of any curve.
bool g_mapDrawing = false;
bool g_strokeSmoothing = true;
int g_ruleStart = 0;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct CurveHeader {
  uint8_t free_direction = 1;
  Vec3 direction;
  float angle = 0;
};

void WriteHeader(Archive& ar, const CurveHeader& h) {
  ar.WriteU8(h.free_direction);
  ar.WriteF32(h.direction.x);
  ar.WriteF32(h.direction.y);
  ar.WriteF32(h.direction.z);
  ar.WriteF32(h.angle);
}

CurveHeader ReadHeader(Archive& ar) {
  CurveHeader h;
  h.free_direction = ar.ReadU8();
  h.direction.x = ar.ReadF32();
  h.direction.y = ar.ReadF32();
  h.direction.z = ar.ReadF32();
  h.angle = ar.ReadF32();
  // The check runs before any caller assigns a field, so a refused header leaves the item's
  // direction and angle untouched.
  if (!Finite(h.direction) || !std::isfinite(h.angle))
    throw ArchiveError(ArchiveError::Kind::BadFormat, "edit curve direction or angle is not a finite number");
  return h;
}

}  // namespace

EditCurve::EditCurve(const Curve& curve, const Vec3& direction)
    : curve_(curve), direction_(platform::Normalize(direction)) {}

void EditCurve::Save(File& file) const {
  Archive ar(file, Archive::Mode::Store);
  WriteHeader(ar, {freeDirection_, direction_, angle_});
  ar.Close();
}

void EditCurve::Load(File& file) {
  Archive ar(file, Archive::Mode::Load);
  const CurveHeader h = ReadHeader(ar);
  freeDirection_ = h.free_direction;
  direction_ = h.direction;
  angle_ = h.angle;
  // The points are the curve child's; a record without one has none.
  curve_.Clear();
}

void EditCurve::WriteChildren(File& file) const { WriteChunk(curve_, file); }

// Chunk reading makes children through this, so a stored Curve child is read straight into curve_,
// refilling the points Load cleared; any other id makes no child.
StreamItem* EditCurve::QueryById(uint32_t id) { return id == Curve::kClassId ? &curve_ : nullptr; }

void EditCurve::WriteDocument(Archive& ar) const {
  WriteHeader(ar, {freeDirection_, direction_, angle_});
  curve_.WriteArchive(ar);
}

std::unique_ptr<EditCurve> EditCurve::ReadFlatRecord(Archive& ar) {
  std::array<std::byte, 8> tag{};
  ar.ReadBytes(tag);
  // The 8 tag bytes are consumed even when they do not match, and the caller then gets null.
  if (std::string_view(reinterpret_cast<const char*>(tag.data()), tag.size()) != "EDTCURVE") return nullptr;
  auto curve = std::make_unique<EditCurve>();
  curve->ReadDocument(ar);
  return curve;
}

void EditCurve::ReadDocument(Archive& ar) {
  // Fields are assigned only after the header and the curve have both been read.
  const CurveHeader h = ReadHeader(ar);
  curve_.ReadArchive(ar);
  freeDirection_ = h.free_direction;
  direction_ = h.direction;
  angle_ = h.angle;
}

void EditCurve::CopyFrom(const EditItem& other) {
  CopyBase(other);
  if (const auto* curve = dynamic_cast<const EditCurve*>(&other)) {
    curve_ = curve->curve_;
    direction_ = curve->direction_;
    freeDirection_ = curve->freeDirection_;
    angle_ = curve->angle_;
  }
}

std::unique_ptr<EditItem> EditCurve::Clone() const {
  // The copy is built fresh and filled by CopyFrom, so hidden, bounds, changed and the beautify
  // status are not carried over.
  auto copy = std::make_unique<EditCurve>();
  copy->CopyFrom(*this);
  return copy;
}

void EditCurve::DrawCurves(const CurveDrawContext& context) {
  // The excluded flag is what "Drawing" toggles: cleared on Prepare, set on CleanUp, so a finished
  // scratch stroke stops drawing.
  if (!TestFlag(item_flags::kExcluded)) curve_.Draw(context.lines, curve_colours::kStroke);
}

void EditCurve::DrawOnMap(platform::Device& device, float originX, float originY, float scale, uint32_t colour) const {
  if (!TestFlag(item_flags::kExcluded)) curve_.DrawScreenStrip(device, originX, originY, scale, colour);
}

PickHit EditCurve::IntersectRay(const Ray& ray) const {
  PickHit hit;
  curve_.NearestRayParameter(ray, hit.distance, hit.parameter);
  return hit;
}

void EditCurve::UpdateBounds() {
  EmptyBounds();
  // Each point grows both corners; a curve with no points leaves the bounds empty.
  for (const Vec3& p : curve_.Points()) GrowBounds(p, p);
}

void EditCurve::Transform(const platform::Matrix& m, const platform::Matrix*) {
  curve_.Transform(m);
  // Once the points are moved, the direction no longer stands for a view, so the next redraw takes
  // the fixed-direction path and keeps depth along the stroke's direction.
  freeDirection_ = 0;
  CurrentScene().MarkSelectedChanged();
}

void EditCurve::BeautifyAs(int kind) { ::Beautify(curve_, kind); }

std::string EditCurve::Beautify() {
  const BeautifyChoice choice = ChooseBeautify(curve_);
  beautifyStatus_ = BeautifyStatusText(choice);
  ShowStatusTitle(beautifyStatus_);
  // The status line is set and shown whether or not a shape was applied.
  return choice.applied ? std::string(BeautifyKindName(choice.kind)) : std::string();
}

// The fmod of a non-finite angle would be NaN, so such an angle is stored as 0.
void EditCurve::SetAngle(float a) { angle_ = std::isfinite(a) ? std::fmod(a, platform::kTwoPi) : 0.0f; }

void EditCurve::AddHalfTurn() { SetAngle(GetAngle() + platform::kPi); }

void EditCurve::StrokeSmooth(bool stroke_smoothing) {
  if (!stroke_smoothing) return;
  curve_.Smooth();
  curve_.Smooth();
}

void EditCurve::ComputeNormal() {
  Curve coarse = curve_;
  // About a quarter of the points plus 2: 40 points give 12, so the loop sums the turns of 10
  // consecutive triples.
  coarse.Resample(coarse.GetNumPoints() / 4 + 2);
  Vec3 sum;
  for (int i = 0; i + 2 < coarse.GetNumPoints(); ++i)
    sum += TurnVector(coarse.GetPoint(i), coarse.GetPoint(i + 1), coarse.GetPoint(i + 2));
  const Vec3 normal = platform::Normalize(sum);
  if (platform::LengthSquared(normal) > 0) direction_ = normal;
}

void EditCurve::RedrawFrom(const EditCurve& stroke, bool smooth, bool splice) {
  const Curve old = curve_;
  Curve shape = stroke.curve_;
  const Vec3 o = platform::Normalize(stroke.direction_);
  // With splice, the stroke is first spliced into the old curve, and that result becomes the
  // shape.
  if (splice) shape.Redraw(old, stroke.curve_, o, smooth, false);
  const int n = std::max(shape.GetNumPoints(), old.GetNumPoints());
  // n is the larger point count; both curves are walked at n evenly spaced fractions, so the
  // result has n points.
  if (n < 2 || shape.GetNumPoints() < 2) return;
  const Vec3 k = platform::Cross(direction_, o);
  // Combines the stroke's shape across o with the old curve's depth along o, walking both by `measure`.
  auto combine = [&](auto length_of, auto point_at) {
    const float old_length = length_of(old), shape_length = length_of(shape);
    std::vector<Vec3> points(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      // w runs from 0 to 1 inclusive, so both ends of each curve are used: n = 3 gives 0, 0.5 and
      // 1.
      const float w = static_cast<float>(i) / static_cast<float>(n - 1);
      const Vec3 a = point_at(old, w * old_length);
      const Vec3 b = point_at(shape, w * shape_length);
      // The stroke point loses its part along o and takes the old point's part instead: with o =
      // (0,0,1), b = (2,3,5) and a = (7,8,-1), the point is (2,3,-1).
      points[static_cast<size_t>(i)] = b - o * platform::Dot(b, o) + o * platform::Dot(a, o);
    }
    curve_.SetPoints(points);
  };
  // Fixed direction: both curves are walked by their projected length for the stroke's direction.
  if (!freeDirection_ && old.GetNumPoints() >= 2) {
    combine([&](const Curve& c) { return c.GetProjectedLength(o); },
            [&](const Curve& c, float s) { return c.GetPointAtProjectedDistance(s, o); });
  } else if (platform::Length(k) < 0.1f || old.GetNumPoints() < 2) {
    // Drawn along nearly the same direction (or nothing to keep): the stroke replaces the curve.
    curve_ = shape;
  } else {
    // A free direction clearly apart from the stroke's: the curves are walked along the axis
    // perpendicular to both directions, and the direction then stops being free.
    const Vec3 depth = platform::Normalize(k);
    combine([&](const Curve& c) { return c.GetDepthLength(depth); },
            [&](const Curve& c, float s) { return c.GetPointAtDepthDistance(s, depth); });
    freeDirection_ = 0;
  }
  // Runs after every branch that did not return early, so the direction follows the new shape.
  ComputeNormal();
}

void EditCurve::Redraw(const EditCurve& stroke, bool smooth, bool splice) {
  const EditCurve before(*this);
  RedrawFrom(stroke, smooth, splice);
  // before is a full copy taken ahead of the first pass, because that pass overwrites curve_ and
  // may clear the free-direction byte.
  if (before.freeDirection_ && platform::Length(platform::Cross(before.direction_, stroke.direction_)) > 0.1f)
    RedrawFrom(before, smooth, splice);
  SceneItems& scene = CurrentScene();
  scene.MarkSelectedChanged();
  scene.RegenerateSelected();
}

void EditCurve::WidgetEdit(SceneItems& scene, const std::string& verb, const std::string& arguments) {
  platform::Matrix m;
  Vec3 brush = kWidgetMoveBrush;
  // Any verb other than "WidgitMove" is treated as a rotation; besides it, only "WidgitRotate" is
  // routed here.
  if (verb == "WidgitMove") {
    const Vec3 t = ParseVector(arguments);
    m = MatrixTranslate(t.x, t.y, t.z);
  } else {
    // Each angle turns the shape the drag started with; only that of this curve may be taken back.
    if (scene.HoldsWidgetStartOf(this)) curve_ = scene.GetScratchCurve().GetCurve();
    const Vec3 axis = scene.GetVectorB();
    // A zero axis (never set in a replayed script) would squash the curve rather than turn it.
    if (platform::LengthSquared(axis) == 0) return;
    m = MatrixRotateAbout(scene.GetVectorA(), axis, ParseFloat(arguments));
    brush = kWidgetRotateBrush;
  }
  curve_.SoftTransform(m, scene.SoftEditCentre(), brush);
  freeDirection_ = 0;
  scene.MarkSelectedChanged();
  MarkAllViewsDirty();
}

bool EditCurve::IsMapDrawing() { return g_mapDrawing; }
bool EditCurve::StrokeSmoothing() { return g_strokeSmoothing; }
void EditCurve::SetStrokeSmoothing(bool on) { g_strokeSmoothing = on; }

void EditCurve::HandleCommand(const std::string& verb, const std::string& arguments) {
  AddRedrawFlags(redraw::kScene);
  static constexpr struct {
    std::string_view verb;
    void (EditCurve::*handle)(const std::string& verb, const std::string& arguments);
  } kVerbs[] = {
      {"Drawing", &EditCurve::SetUpDrawing},
      {"SetFreeDir", &EditCurve::SetFreeDirectionFrom},
      {"AddPoint", &EditCurve::AddPointFrom},
      {"ReDraw", &EditCurve::RedrawFromStroke},
      {"DetReDraw", &EditCurve::RedrawFromStroke},
      {"Move", &EditCurve::TransformBy},
      {"Rotate", &EditCurve::TransformBy},
      {"Scale", &EditCurve::TransformBy},
      {"WidgitMove", &EditCurve::WidgetDrag},
      {"WidgitRotate", &EditCurve::WidgetDrag},
      {"Trim", &EditCurve::TrimAt},
      {"RuleStart", &EditCurve::StartRule},
      {"RuleEnd", &EditCurve::RemoveToRuleEnd},
  };
  // Linear scan in which only the first matching entry runs. An unmatched verb does nothing beyond
  // the scene redraw flag already added.
  for (const auto& [name, handle] : kVerbs) {
    if (verb != name) continue;
    (this->*handle)(verb, arguments);
    return;
  }
}

void EditCurve::SetUpDrawing(const std::string&, const std::string& step) {
  if (step == "Prepare" || step == "Prepare2D") {
    // "Prepare2D" turns map drawing on and "Prepare" turns it off; surface items read it through
    // IsMapDrawing.
    g_mapDrawing = step == "Prepare2D";
    curve_.Clear();
    SetFlag(item_flags::kExcluded, false);
  } else if (step == "CleanUp") {
    g_mapDrawing = false;
    SetFlag(item_flags::kExcluded, true);
    AddRedrawFlags(redraw::kViews);
  }
}

void EditCurve::SetFreeDirectionFrom(const std::string&, const std::string& direction) {
  direction_ = ParseVector(direction);
  freeDirection_ = 1;
}

void EditCurve::AddPointFrom(const std::string&, const std::string& point) { curve_.AddPoint(ParseVector(point)); }

void EditCurve::RedrawFromStroke(const std::string& verb, const std::string&) {
  EditCurve& stroke = CurrentScene().GetScratchCurve();
  // Smoothing changes the scene's scratch stroke in place, and a stroke of one point or none
  // redraws nothing.
  stroke.StrokeSmooth(g_strokeSmoothing);
  if (stroke.curve_.GetNumPoints() > 1) Redraw(stroke, g_strokeSmoothing, verb == "DetReDraw");
}

void EditCurve::TransformBy(const std::string& verb, const std::string& arguments) {
  CurrentScene().TransformItemByVerb(*this, verb, arguments);
}

void EditCurve::WidgetDrag(const std::string& verb, const std::string& arguments) {
  WidgetEdit(CurrentScene(), verb, arguments);
}

void EditCurve::TrimAt(const std::string&, const std::string& count) {
  curve_.Trim(static_cast<int>(ParseUInt(count)));
  CurrentScene().MarkSelectedChanged();
  AddRedrawFlags(redraw::kAll);
}

void EditCurve::StartRule(const std::string&, const std::string& index) {
  g_ruleStart = static_cast<int>(ParseUInt(index));
}

void EditCurve::RemoveToRuleEnd(const std::string&, const std::string& index) {
  // The start is whatever the last "RuleStart" left, from this or any other curve; it is 0 if none
  // has run.
  curve_.RemoveBetween(g_ruleStart, static_cast<int>(ParseUInt(index)));
  CurrentScene().MarkSelectedChanged();
  AddRedrawFlags(redraw::kAll);
}
