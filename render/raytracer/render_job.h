// One run of the raytracer on the progress dialog's worker: the ray-cast scene, the passes for a render or a
// bake, the progress texts and the statistics. The job renders into its own image and hands finished rows
// over; on the main thread its refresh copies them into the canvas and asks for a frame.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "core/progress_dialog.h"
#include "modelling/raycast/octree_machine.h"
#include "render/raytracer/image_exchange.h"
#include "render/raytracer/image_plane.h"
#include "render/raytracer/raytrace_canvas.h"
#include "render/raytracer/render_options.h"
#include "render/raytracer/render_passes.h"
#include "render/raytracer/render_scene.h"
#include "render/raytracer/shader.h"

// What outlives a run: the ray-cast scene, rebuilt only on request or when missing, the ray numbers its
// mailboxes have seen, and the focus distance of the last "FOCUS" object.
struct KeptRenderState {
  std::unique_ptr<OctreeMachine> machine;
  RayNumbers rayNumbers;
  float focusDistance = 2.0f;
};

class RenderJob : public ProgressJob, private PassProgress {
 public:
  // A shadow ray leaves the surface this share of the scene's size away.
  static constexpr float kShadowOffset = 1e-4f;

  // `image` is the canvas as it stood; the kept state and the canvas must outlive the job.
  RenderJob(KeptRenderState& kept, const RenderOptions& options, RenderScene scene, RaytraceCanvas& canvas,
            RenderImage image, std::ostream& diagnostics);

  // 1, or 0 when the camera could not be placed: the diagnostics then say why.
  int Run(ProgressChannel& channel) override;
  void Refresh() override;

  // The image as the job left it (once the worker has ended).
  const RenderImage& Image() const { return image_; }
  // On the main thread: whether the canvas took every row handed to it. When it refused some, the job
  // stopped at its next poll.
  const Status& CanvasWrites() const { return canvasWrites_; }

 private:
  // PassProgress, on the worker.
  bool Cancelled() override { return channel_->IsCancelled() || canvasRefused_.load(std::memory_order_acquire); }
  void Report(const std::string& text, int position) override { channel_->SetText(text, position); }
  void RowsWritten(int first, int end) override;

  // Builds the ray-cast scene from the copied meshes unless one is kept (and no rebuild is asked for); a scene
  // is kept only once it is whole.
  void PrepareScene();
  // Fails, having rendered nothing, when the camera cannot be placed.
  Status RenderFromCamera(Shader& shader, LightingTerms& terms);
  void Bake(Shader& shader, LightingTerms& terms);
  void Finish();
  // "LABEL ... MS" with the milliseconds since the run began.
  void Time(const std::string& label);

  KeptRenderState& kept_;
  const RenderOptions options_;
  const RenderScene scene_;
  RaytraceCanvas& canvas_;
  RenderImage image_;
  ImageExchange exchange_;
  // Set on the main thread once, when the canvas first refuses rows; the flag stops the worker.
  Status canvasWrites_ = Status::Ok();
  std::atomic<bool> canvasRefused_ = false;
  std::ostream& diagnostics_;
  ProgressChannel* channel_ = nullptr;
  std::chrono::steady_clock::time_point start_;
  AntiAliasing antiAliasing_;
};
