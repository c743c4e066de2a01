// The raytracer: asks for its options, then renders the scene (or bakes the selected object's lighting) into
// a canvas under the progress dialog, keeping its ray-cast scene between runs.
#pragma once

#include <optional>
#include <ostream>

#include "modelling/objects/scene_items.h"
#include "platform/host/host.h"
#include "render/raytracer/raytrace_canvas.h"
#include "render/raytracer/raytrace_views.h"
#include "render/raytracer/render_job.h"
#include "render/raytracer/render_options.h"

class RenderMachine {
 public:
  static constexpr const char* kProgressTitle = "Rendering...";
  static constexpr const char* kFailed = "Some Error Occured !!";

  // Timings and statistics go to `diagnostics`.
  explicit RenderMachine(std::ostream& diagnostics) : diagnostics_(diagnostics) {}

  // On the main thread: shows "Render Options"; on OK copies what the job needs of the scene and of the view
  // it looks through, and renders into the canvas under the progress dialog "Rendering...", whose result it
  // answers (none when the options were cancelled). A failure, but not a cancel, is reported with "Some Error
  // Occured !!"; a canvas that refuses rows stops the job, and that is a failure.
  std::optional<int> Raytrace(platform::Host& host, SceneItems& scene, const RaytraceViews& views,
                              RaytraceCanvas& canvas);

  RenderOptionsDialog& Options() { return options_; }
  const KeptRenderState& Kept() const { return kept_; }

 private:
  std::ostream& diagnostics_;
  RenderOptionsDialog options_;
  KeptRenderState kept_;
};

// The program's one raytracer; its diagnostics go to standard error.
extern RenderMachine g_renderMachine;
