// Texture-map views: map placement, the pan and zoom verbs and the drawing of the map, range and brush.
#include "render/views/texture_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "core/command_text.h"
#include "core/input_handler.h"
#include "core/redraw.h"
#include "core/texture_names.h"
#include "draw/gui_skin.h"
#include "draw/line_batch.h"
#include "draw/screen_strip.h"
#include "modelling/curves/curve_draw_context.h"
#include "modelling/objects/edit_curve.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"
#include "modelling/surfaces/object_properties.h"
#include "modelling/surfaces/object_render.h"
#include "modelling/surfaces/surface_object.h"
#include "platform/math/matrix.h"
#include "render/painting/paint_box.h"

namespace {

// Indexed by view type from the first map view.
struct MapViewType {
  // The name a view of this type shows, copied into viewName_ by SetMapType.
  const char* name;
  MapKind mapKind;
};
// Row i belongs to view type kFirstMap + i. SetMapType, TextureViewTypeOf and TextureMapKindOf all
// rely on this order, so rows must stay in view-type order.
constexpr MapViewType kMapViewTypes[] = {
    {"Base Light", MapKind::BaseLight},   {"Highlight", MapKind::Highlight},
    {"Base Colour", MapKind::BaseColour}, {"Highlight Colour", MapKind::HighlightColour},
    {"Detail Map", MapKind::Detail},      {"Bump Map", MapKind::BumpMap},
    {"Kelpa Map", MapKind::KelpaMap}};
// Ties the table's length to the view-type range, so adding a map view type without a row, or a
// row without a type, fails to compile rather than indexing past the table.
static_assert(std::size(kMapViewTypes) == view_type::kLastMap - view_type::kFirstMap + 1);
// The brush circle was always drawn with this step.
static_assert(TextureView::kBrushStep == 0.2026834f);

// A point's texture range: base (u, v) and end (u, v) of the object's paint map.
struct TextureRange {
  // The defaults cover the whole map, 0 to 1 on both axes.
  float bu = 0, bv = 0, eu = 1, ev = 1;
};

// The four properties are read in field order (bu, bv, eu, ev) to match the brace initialisation
// of TextureRange.
TextureRange RangeOf(const SurfaceObject& surface) {
  using namespace object_property;
  return {surface.GetProperty(kTextureBaseU), surface.GetProperty(kTextureBaseV), surface.GetProperty(kTextureEndU),
          surface.GetProperty(kTextureEndV)};
}

// Null both when nothing is selected and when the selected item has no surface. DrawMapOrReason
// tells these apart through HasSelection.
const SurfaceObject* SelectedSurface() {
  EditItem* selected = CurrentScene().GetSelected();
  return selected && selected->HasSurface() ? selected->GetMesh() : nullptr;
}

// Whether the paint box works on the Kelpa Map, which is never taken into an object's texture range.
bool PaintingKelpaMap() { return g_pPaintBox->ActiveMapKind() == int(MapKind::KelpaMap); }

// A coordinate taken into [base, end]; 0 for a range too narrow to divide by.
float IntoRange(float value, float base, float end) {
  // For example, value 0.5 with base 0.25 and end 0.75 gives 0.25 / 0.5 = 0.5, and value 0.25
  // gives 0. Values outside the range land outside [0, 1] and are not clamped. A reversed range
  // (end below base) also gives 0.
  return end - base > 1e-9f ? (value - base) / (end - base) : 0.0f;
}

}  // namespace

// A linear search that returns the first row with the kind. For example, BumpMap sits in row 5, so
// the result is kFirstMap + 5.
std::optional<int> TextureViewTypeOf(int mapKind) {
  for (size_t i = 0; i < std::size(kMapViewTypes); ++i)
    if (static_cast<int>(kMapViewTypes[i].mapKind) == mapKind) return view_type::kFirstMap + static_cast<int>(i);
  return std::nullopt;
}

// The range check comes before indexing, so any other view type gets no value instead of reading
// outside the table.
std::optional<int> TextureMapKindOf(int viewType) {
  if (viewType < view_type::kFirstMap || viewType > view_type::kLastMap) return std::nullopt;
  return static_cast<int>(kMapViewTypes[viewType - view_type::kFirstMap].mapKind);
}

TextureView::TextureView(ViewScene& scene, int number) : View(number), scene_(scene) {}

// Outside the map range only the type changes, and name, kind, pan and zoom keep their values.
// Inside it, the view is recentred on map point (0.5, 0.5) at zoom 1, so the whole map fits the
// shorter side. "Reset:View" reaches this through SetViewType.
void TextureView::SetMapType(int type) {
  if (type < view_type::kFirstMap || type > view_type::kLastMap) {
    viewType_ = type;
    return;
  }
  panU_ = panV_ = 0.5f;
  zoom_ = 1.0f;
  viewType_ = type;
  viewName_ = kMapViewTypes[type - view_type::kFirstMap].name;
  mapKind_ = static_cast<int>(kMapViewTypes[type - view_type::kFirstMap].mapKind);
}

// View::TakesPart uses this to redraw the view while the paint box works on the map kind it shows.
bool TextureView::ShowsCurrentMap() const { return g_pPaintBox->ActiveMapKind() == mapKind_; }

// Integer division truncates: an inset running from 0 to 101 gives a centre of 50.
ScreenPoint TextureView::ViewCentre() const {
  const platform::Rect r = InsetRect();
  return {static_cast<float>((r.left + r.right) / 2), static_cast<float>((r.top + r.bottom) / 2)};
}

// Pixels per whole map: the shorter inset side times the zoom. A 400 by 300 inset at zoom 2 gives
// 600. An empty or inverted rectangle gives zero or less, which ScreenToWholeMap and DrawOverlay
// guard against.
float TextureView::MapScale() const {
  const platform::Rect r = InsetRect();
  return static_cast<float>(std::min(r.right - r.left, r.bottom - r.top)) * zoom_;
}

// The pan point sits at the view centre, so map (0, 0) lies pan times scale up and left of it.
// With centre (200, 150), scale 300 and pan 0.5 the origin is (50, 0).
ScreenPoint TextureView::MapOrigin() const {
  const ScreenPoint c = ViewCentre();
  const float s = MapScale();
  return {c.x - s * panU_, c.y - s * panV_};
}

TexturePoint TextureView::ScreenToWholeMap(float x, float y) const {
  const ScreenPoint c = ViewCentre();
  const float s = MapScale();
  // An empty view shows no map: every pixel is its centre.
  if (!(s > 0)) return {panU_, panV_};
  // This inverts MapOrigin's placement. Continuing that example, pixel x = 200 gives u = 0 / 300 +
  // 0.5 = 0.5.
  return {(x - c.x) / s + panU_, (y - c.y) / s + panV_};
}

TexturePoint TextureView::ScreenToMap(float x, float y) const {
  TexturePoint p = ScreenToWholeMap(x, y);
  const SurfaceObject* surface = SelectedSurface();
  // With no surface, or while the Kelpa Map is painted, the whole-map point is returned unchanged.
  if (!surface || PaintingKelpaMap()) return p;
  const TextureRange range = RangeOf(*surface);
  // Each axis goes through IntoRange, so 0 and 1 mark the edges of the object's texture range.
  return {IntoRange(p.u, range.bu, range.eu), IntoRange(p.v, range.bv, range.ev)};
}

// The orthographic width wb / scale makes one map unit span scale pixels. Negating m[1][1] makes v
// grow downward, like screen y. The translation, applied after the projection in normalised device
// coordinates, moves map (0, 0) from the back buffer's centre to (originX, originY); for example,
// originX = wb / 2 shifts x by 0.
void TextureView::SetMapTransforms(platform::Device& device, float originX, float originY, float scale) const {
  const float wb = static_cast<float>(g_screenLayout.backBufferWidth);
  const float hb = static_cast<float>(g_screenLayout.backBufferHeight);
  platform::Matrix projection = platform::MatrixOrthoLH(wb / scale, hb / scale, 0.1f, 2.0f);
  projection.m[1][1] = -projection.m[1][1];
  projection = projection * platform::MatrixTranslation(2 * originX / wb - 1, -2 * originY / hb + 1, 0);
  device.SetTransform(platform::TransformKind::World, platform::MatrixIdentity());
  device.SetTransform(platform::TransformKind::Projection, projection);
  // The eye at z = -1 looking at the origin puts map geometry at z = 0 at depth 1, inside the
  // projection's 0.1 to 2 range.
  device.SetTransform(platform::TransformKind::View, platform::MatrixLookAtLH({0, 0, -1}, {0, 0, 0}, {0, 1, 0}));
}

// Naming this view as the single view makes TakesPart redraw it alone, apart from views caught up
// by a pending full redraw.
void TextureView::BecomeActive() const {
  AddRedrawFlags(redraw::kViews);
  g_redraw.singleView = Number();
}

void TextureView::HandleCommand(const std::string& verb, const std::string& arguments) {
  // Pan takes u and v as given, without clamping.
  if (verb == "Pan") {
    BecomeActive();
    const auto [u, v] = ParseFloatPair(arguments);
    panU_ = u;
    panV_ = v;
  } else if (verb == "Zoom") {
    BecomeActive();
    // Arguments are "z,x,y". Without a comma only the zoom is read and the anchor pixel is (0, 0).
    const size_t comma = arguments.find(',');
    const float asked = ParseFloat(std::string_view(arguments).substr(0, comma));
    const auto [x, y] =
        comma == std::string::npos ? std::pair<int32_t, int32_t>{0, 0} : ParseIntPair(arguments.substr(comma + 1));
    // The point of the whole map under the pixel stays put (the texture range would scale the shift).
    const TexturePoint before = ScreenToWholeMap(float(x), float(y));
    // NaN, infinities and values below kMinZoom all become kMinZoom, so MapScale stays positive
    // for a non-empty view.
    zoom_ = std::isfinite(asked) ? std::max(asked, kMinZoom) : kMinZoom;
    const TexturePoint after = ScreenToWholeMap(float(x), float(y));
    // Example: centre x 200 and scale 300 at zoom 1, pan 0.5, pixel x 350. Before, u is 150 / 300
    // + 0.5 = 1.0. At zoom 2, after is 150 / 600 + 0.5 = 0.75, so pan becomes 0.75, and (350 -
    // 200) / 600 + 0.75 = 1.0 again.
    panU_ -= after.u - before.u;
    panV_ -= after.v - before.v;
  } else {
    // Every other verb goes to the base view.
    HandleViewCommand(verb, arguments);
  }
}

// On an early return mapWidth_ keeps the width of the last map drawn, so the brush circle stays
// sized by that map.
void TextureView::DrawMapOrReason(platform::Device& device, const SurfaceObject* surface) {
  const platform::Rect r = InsetRect();
  const float textX = static_cast<float>(r.left + 8), textY = static_cast<float>(r.bottom - kTextRise);
  if (!surface) {
    // With no surface, the text says whether anything at all is selected.
    g_guiSkin.DrawShadowText(CurrentScene().HasSelection() ? "Null Material" : "No Object Selected", textX, textY);
    return;
  }
  // The map the object is drawn with: its linked object's.
  const int slot = LinkedObjectOf(*surface).GetTextureIndex(mapKind_);
  // A missing texture or a failed level description both end in the "Null Map" texts. The second
  // text stands 16 pixels above the first.
  platform::Texture* texture = scene_.Textures().GetTexture(slot);
  platform::SurfaceDesc desc{};
  if (!texture || platform::Failed(texture->GetLevelDesc(0, &desc))) {
    g_guiSkin.DrawShadowText("Null Map", textX, textY);
    g_guiSkin.DrawShadowText("Texture Unavailable", textX, textY - 16);
    return;
  }
  const ScreenPoint origin = MapOrigin();
  const float s = MapScale();
  // The full texture (u, v 0 to 1) fills an s by s square at the origin, matching the placement
  // ScreenToWholeMap inverts.
  g_guiSkin.DrawTexturedRect(device, texture, origin.x, origin.y, s, s, 0, 0, 1, 1);
  // Only the width is kept. DrawBrushCircle turns brush sizes in texels into pixels with it.
  mapWidth_ = static_cast<int>(desc.width);
}

void TextureView::DrawRangeOutline(platform::Device& device, const SurfaceObject& surface) const {
  const TextureRange range = RangeOf(surface);
  const ScreenPoint o = MapOrigin();
  const float s = MapScale();
  // Five corners: the last repeats the first so the strip closes the rectangle.
  const std::array<std::pair<float, float>, 5> corners = {
      {{range.bu, range.bv}, {range.eu, range.bv}, {range.eu, range.ev}, {range.bu, range.ev}, {range.bu, range.bv}}};
  std::array<ScreenVertex, 5> strip{};
  for (size_t i = 0; i < corners.size(); ++i)
    strip[i] = {o.x + s * corners[i].first, o.y + s * corners[i].second, 0, 1, kRangeColour};
  DrawScreenStrip(device, strip);
}

void TextureView::DrawBrushCircle(platform::Device& device) const {
  // Until a map has been drawn there is no texel width, and no brush is drawn.
  if (mapWidth_ <= 0) return;
  // The circle follows the mouse inside the view, otherwise it sits at the view centre.
  const ScreenPoint centre = HitTest(g_mousePoint)
                                 ? ScreenPoint{static_cast<float>(g_mousePoint.x), static_cast<float>(g_mousePoint.y)}
                                 : ViewCentre();
  const float size = g_pPaintBox->GetIndexedVec3(g_pPaintBox->CurrentMode()).size;
  // The radius is half the brush size as a fraction of the map width, times pixels per map.
  // Example: size 32 on a 256-wide map at scale 512 gives 512 × 32 × 0.5 / 256 = 32 pixels.
  const float radius = MapScale() * size * 0.5f / static_cast<float>(mapWidth_);
  std::array<ScreenVertex, kBrushPoints> strip{};
  // kBrushStep is 2π / 31, so point 31 lands at angle 2π on point 0 and closes the circle.
  for (int i = 0; i < kBrushPoints; ++i) {
    const float angle = static_cast<float>(i) * kBrushStep;
    strip[size_t(i)] = {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), 0, 1, kBrushColour};
  }
  DrawScreenStrip(device, strip);
}

// The map is drawn first so the outline, brush and curves lie on top. The map transforms are set
// only for a positive scale, since SetMapTransforms divides by it.
void TextureView::DrawOverlay(platform::Device& device) {
  const SurfaceObject* surface = SelectedSurface();
  DrawMapOrReason(device, surface);
  if (surface && !PaintingKelpaMap()) DrawRangeOutline(device, *surface);
  DrawBrushCircle(device);
  const ScreenPoint origin = MapOrigin();
  const float s = MapScale();
  if (s > 0) {
    SetMapTransforms(device, origin.x, origin.y, s);
    // The line batch and curves are drawn after the transforms are set, so those transforms apply
    // to them.
    g_lineBatch.Draw2D(device);
    DrawCurvesOnMap(device, origin, s);
  }
}

// The selected item draws its own marks on the map, and the scratch curve is added only while a
// curve is being drawn on a map.
void TextureView::DrawCurvesOnMap(platform::Device& device, ScreenPoint origin, float scale) const {
  const SceneItems& scene = CurrentScene();
  if (const EditItem* selected = scene.GetSelected())
    selected->DrawOnMap(device, origin.x, origin.y, scale, curve_colours::kStroke);
  if (EditCurve::IsMapDrawing())
    scene.GetScratchCurve().DrawOnMap(device, origin.x, origin.y, scale, curve_colours::kStroke);
}
