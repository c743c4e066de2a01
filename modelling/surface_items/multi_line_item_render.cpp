// Drawing a surface item: its curves, the stroke mapped onto its surface, and the surface or its mesh points.
#include <algorithm>

#include "core/d3d_app_framework.h"
#include "draw/line_batch.h"
#include "modelling/curves/curve_draw_context.h"
#include "modelling/surface_items/multi_line_item.h"
#include "modelling/surfaces/object_render.h"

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
        curve.Draw(context.lines, selected_ == -1 ? kOther : kOtherDimmed);
      }
    }
    if (DrawsAxis() && context.curveDisplay) CurrentSurface().GetCurves().Draw(context.lines, kAxis);
  }
  if (context.mapStroke && !context.mapStroke->TestFlag(item_flags::kExcluded)) DrawMapped(context);
}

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

void MultiLineItem::Render(platform::Device& device, const ObjectPass& pass, bool current) {
  if (TestFlag(item_flags::kExcluded)) return;
  if (!CurrentScene().IsLayerVisible(*this)) return;
  SurfaceObject& surface = CurrentSurface();
  // Drawn with the linked object's maps and colours; while sketching, the image being painted shows in
  // place of its map.
  ObjectPass painted = pass;
  painted.slots = &LinkedObject().GetTextureSlots();
  painted.bump = painted.bump || HoldsOwnBumpMap(*painted.slots);
  if (paint_.Painting()) {
    painted.replacement = paint_.ReplacementTexture();
    painted.bumpTexture = paint_.BumpTexture();
    painted.bump = painted.bump || painted.bumpTexture != nullptr;
  }
  auto draw = [&](const ObjectPass& drawn) {
    if (IsMeshPointMode() && drawn.pass == surface.GetBlendMode())
      meshPoints_->Draw(device, drawn, current);
    else
      surface.Render(device, drawn);
  };
  if (HasFlag1()) {
    // The symmetrical half: mirrored in x, so its faces turn the other way round.
    ObjectPass mirrored = painted;
    mirrored.face = true;
    SurfaceObject::SetMirrorTransform(device);
    draw(mirrored);
    SurfaceObject::ResetWorldTransform(device);
  }
  draw(painted);
}
