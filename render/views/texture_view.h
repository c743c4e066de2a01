// The texture-map views (8 to 14): one map of the selected object laid flat in texture space, panned and
// zoomed, with the object's texture range, the brush and the curves drawn on the map over it.
#pragma once

#include <optional>

#include "platform/math/angles.h"
#include "render/painting/paint_pixels.h"
#include "render/views/view.h"
#include "render/views/view_scene.h"

class SurfaceObject;

// A position on the back buffer in pixels, with fractions.
struct ScreenPoint {
  float x = 0, y = 0;
};

class TextureView : public View {
 public:
  // Zoom never goes below this, so a fast drag cannot make it zero, negative or stuck.
  static constexpr float kMinZoom = 1e-3f;
  static constexpr platform::Color kRangeColour = 0xFFFF8000;
  static constexpr platform::Color kBrushColour = 0xFF0080FF;
  static constexpr int kBrushPoints = 32;
  static constexpr float kBrushStep = platform::kTwoPi / (kBrushPoints - 1);
  // The status texts stand this far above the view's bottom edge.
  static constexpr int kTextRise = 30;

  // The scene is the one whose selected object's maps this view shows.
  TextureView(ViewScene& scene, int number);

  int GetCursorKind() const override { return 2; }
  // No camera, clip planes or scene content: the map is drawn over the cleared view.
  void SetupCamera(platform::Device&) override {}
  void DrawContent(platform::Device&) override {}
  void DrawOverlay(platform::Device& device) override;
  bool ShowsCurrentMap() const override;
  void SetViewType(int type) override { SetMapType(type); }
  // "Pan" u,v; "Zoom" z,x,y about pixel (x, y); the view verbs otherwise.
  void HandleCommand(const std::string& verb, const std::string& arguments) override;

  // Types 8 .. 14 set pan, zoom, name and map kind; other types change only the type.
  void SetMapType(int type);
  // The map point under a pixel, taken into the selected object's texture range unless the Kelpa Map is
  // being painted.
  TexturePoint ScreenToMap(float x, float y) const;
  // The same without the texture range: the point of the whole map.
  TexturePoint ScreenToWholeMap(float x, float y) const;
  // Transforms that put map point (u, v) at origin + scale (u, v) on the back buffer.
  void SetMapTransforms(platform::Device& device, float originX, float originY, float scale) const;

  int MapKind() const { return mapKind_; }
  float PanU() const { return panU_; }
  float PanV() const { return panV_; }
  float Zoom() const { return zoom_; }
  // Pixels per whole map, and where map point (0, 0) lies.
  float MapScale() const;
  ScreenPoint MapOrigin() const;

 private:
  // The inset rectangle's centre, in whole pixels.
  ScreenPoint ViewCentre() const;
  void BecomeActive() const;
  // The texture of the selected object's map of this view's kind, or the text saying why there is none.
  void DrawMapOrReason(platform::Device& device, const SurfaceObject* surface);
  void DrawRangeOutline(platform::Device& device, const SurfaceObject& surface) const;
  void DrawBrushCircle(platform::Device& device) const;
  // The selected item's own drawing over the map, and the stroke being drawn on a map.
  void DrawCurvesOnMap(platform::Device& device, ScreenPoint origin, float scale) const;

  ViewScene& scene_;
  float panU_ = 0.5f;
  float panV_ = 0.5f;
  float zoom_ = 1.0f;
  int mapKind_ = 3;
  // The width in texels of the map drawn last, which sizes the brush circle.
  int mapWidth_ = 0;
};

// The view type of the texture-map view that shows a map kind; none for a kind no view shows.
std::optional<int> TextureViewTypeOf(int mapKind);
// The map kind a texture-map view of this type shows; none for the other view types.
std::optional<int> TextureMapKindOf(int viewType);
