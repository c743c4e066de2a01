// The 3D views: orbit camera, published view axes, reference grid, the scene's passes, background image
// and the camera verbs "Pan", "Orbit", "Zoom" and "Background".
#pragma once

#include "modelling/surfaces/geometry_buffer.h"
#include "render/views/view.h"
#include "render/views/view_scene.h"

class View3D : public View {
 public:
  // Zoom never goes below this, so a fast drag cannot make it zero, negative or stuck.
  static constexpr float kMinZoom = 1e-3f;

  // The scene is the one whose objects this view draws.
  View3D(ViewScene& scene, int number);

  int GetCursorKind() const override { return 3; }
  bool IsView3D() const override { return true; }
  // Device clip planes 0 .. 3 through the eye and the inset viewport's edges.
  void SetClipPlanes(platform::Device& device) override;
  // The orbit camera with the view's fractions; publishes up, right and viewing direction.
  void SetupCamera(platform::Device& device) override;
  // Background, grid, then every object except the selected one in passes 0, 1, 2.
  void DrawContent(platform::Device& device) override;
  // The selected object's passes, the background again when overlaid, then the line batches.
  void DrawOverlay(platform::Device& device) override;
  virtual bool RestoresOrientation() const { return true; }

  void HandleCommand(const std::string& verb, const std::string& arguments) override;

  // Normalised look-at point minus eye.
  Vec3 ViewDirection() const;
  // The picking ray through the drag's latest point against the selected object's surface.
  bool PickSelectedObject(GeometryHit& hit) const;

  ViewScene& Scene() const { return scene_; }
  int BackgroundTexture() const { return background_; }
  void SetBackgroundTexture(int index) { background_ = index; }

 protected:
  // The reference grid in the plane this view looks at.
  virtual void DrawGrid(platform::Device& device) const;
  void DrawBackground(platform::Device& device, bool inFront) const;
  void DrawScenePasses(platform::Device& device, bool selectedOnly) const;

 private:
  bool HandleCameraCommand(const std::string& verb, const std::string& arguments);
  // The camera verbs, found in HandleCameraCommand's table.
  void PanVerb(const std::string& arguments);
  void OrbitVerb(const std::string& arguments);
  // "zoom,x,y": the plane point under pixel (x, y) stays where it is.
  void ZoomVerb(const std::string& arguments);
  void BackgroundVerb(const std::string& arguments);
  void LoadBackground();
  void BecomeActive() const;
  // Rebuilds the camera's matrices with the view's fractions.
  void RebuildCamera();

  ViewScene& scene_;
  int background_ = -1;
};
