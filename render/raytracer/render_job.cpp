// The render job: set-up, passes, statistics.
#include "render/raytracer/render_job.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "core/redraw.h"
#include "modelling/raycast/random_mt.h"
#include "modelling/raycast/ray_counters.h"
#include "platform/math/vector.h"

// exchange_ is built from image_ after image_ has taken the moved-in image, which holds only
// because image_ is declared before exchange_ in the class; swapping those two members would hand
// the exchange an image not yet initialised.
RenderJob::RenderJob(KeptRenderState& kept, const RenderOptions& options, RenderScene scene, RaytraceCanvas& canvas,
                     RenderImage image, std::ostream& diagnostics)
    : kept_(kept),
      options_(options),
      scene_(std::move(scene)),
      canvas_(canvas),
      image_(std::move(image)),
      exchange_(image_),
      diagnostics_(diagnostics) {}

int RenderJob::Run(ProgressChannel& channel) {
  channel_ = &channel;
  // The grid is rebuilt from the options on every run: maxSamples 64 gives 8 by 8, while 10 gives
  // floor(sqrt 10) = 3 columns and 10 / 3 = 3 rows, so 9 samples.
  antiAliasing_ = {options_.adaptiveAntiAliasing, options_.maxSamples, MakeSampleGrid(options_.maxSamples)};
  // The clock starts and the counters reset before anything else, so each Time line and the
  // statistics in Finish cover this run alone.
  start_ = std::chrono::steady_clock::now();
  g_rayCounters.Reset();
  PrepareScene();
  Status rendered = Status::Ok();
  // With no machine, because its build was cancelled, nothing is rendered, yet Finish still runs
  // below.
  if (kept_.machine && !Cancelled()) {
    const BoundingBox& box = kept_.machine->GetBoundingBox();
    // The scene's size is the diagonal of its box; a box whose minimum lies past its maximum gives
    // 0, so no lift. A box from (0,0,0) to (3,4,0) gives size 5 and a shadow offset of 5e-4.
    const float size = box.minimum.x <= box.maximum.x ? platform::Length(box.maximum - box.minimum) : 0;
    LightingTerms terms;
    // The shader holds `terms` by reference, so the values RenderFromCamera and Bake set
    // afterwards are the ones it shades with.
    Shader shader(*kept_.machine, scene_.light, terms, size * kShadowOffset, g_randomMT, kept_.rayNumbers);
    if (options_.bake)
      Bake(shader, terms);
    else
      rendered = RenderFromCamera(shader, terms);
  }
  // Finish runs on cancel too, so whatever the passes left reaches the canvas and the statistics
  // are printed.
  Finish();
  // Cancelled passes, a missing camera and a missing bake surface all still count as success; only
  // a camera that cannot be placed returns 0.
  if (rendered) return 1;
  diagnostics_ << "Nothing was rendered: " << rendered.reason() << "\n" << std::flush;
  return 0;
}

void RenderJob::PrepareScene() {
  if (options_.rebuildScene) kept_.machine.reset();
  if (!kept_.machine) {
    Report("Create Machine..", 0);
    auto machine = std::make_unique<OctreeMachine>();
    Report("Collect Objects..", 0);
    for (const MeshCopy& mesh : scene_.meshes) machine->AppendMesh(mesh.geometry, mesh.doubleSided);
    Time("added items");
    // The new machine is dropped here, so kept_.machine stays empty and the next run builds again.
    if (Cancelled()) return;
    Report("Prepare Objects..", 0);
    machine->BuildTree();
    Time("prepare machine");
    // Kept only after BuildTree, so a half-built tree is never reused.
    kept_.machine = std::move(machine);
  }
  Time("prepare machine");
}

Status RenderJob::RenderFromCamera(Shader& shader, LightingTerms& terms) {
  terms.diffuse = 200;
  terms.specular = 200;
  terms.exponent = 30;
  // Without a camera the run still returns 1, having rendered nothing.
  if (!scene_.camera) return Status::Ok();  // no view to look through
  const Result<ImagePlane> placed = ImagePlane::FromView(scene_.camera->view, scene_.camera->p);
  if (!placed) return Status::Error(placed.reason());
  const ImagePlane& plane = placed.value();
  // Without focus blur or a "FOCUS" object the distance from an earlier run, or 2, stays in use.
  if (options_.focusBlur && scene_.focus) kept_.focusDistance = platform::Length(*scene_.focus - plane.eye);
  const Lens lens{options_.focusBlur, kept_.focusDistance, options_.lensSize};
  CameraSampler sampler(*kept_.machine, plane, lens, shader, g_randomMT, kept_.rayNumbers);
  // False means cancelled: smoothing and the render pass are skipped, and Finish publishes what
  // the quick pass wrote.
  if (!QuickRender(image_, sampler, *this)) return Status::Ok();
  Smooth(image_, *this);
  Time("Prerender");
  if (!Render(image_, sampler, antiAliasing_, *this)) return Status::Ok();
  Time("Render");
  return Status::Ok();
}

void RenderJob::Bake(Shader& shader, LightingTerms& terms) {
  terms.specular = 0;
  // Returns before any pass, so the image stays as the canvas was read.
  if (!scene_.bakeSurface) return;  // nothing selected, or no surface to bake
  BakeSampler sampler(*scene_.bakeSurface, shader);
  if (!QuickRender(image_, sampler, *this)) return;
  Smooth(image_, *this);
  Time("Prerender");
  if (!Render(image_, sampler, antiAliasing_, *this)) return;
  Time("Render");
}

void RenderJob::Finish() {
  // Every row is published once more, so rows written since the last refresh are not lost.
  RowsWritten(0, image_.height);
  Time("finish");
  Report("Finalising..", 99);
  const RayCounters& counters = g_rayCounters;
  char testsPerRay[32];
  // Guarded against zero rays; 1000 tests over 400 rays prints 2.500.
  std::snprintf(
      testsPerRay, sizeof testsPerRay, "%.3f",
      counters.rays ? static_cast<double>(counters.intersectionTests) / static_cast<double>(counters.rays) : 0.0);
  std::ostringstream statistics;
  statistics << "Rays: " << counters.rays << "\nTris/Ray: " << testsPerRay
             << "\nIntersection Tests: " << counters.intersectionTests
             << "\nFound Intersections: " << counters.foundIntersections << "\nNum Cells: " << counters.cells << "\n";
  diagnostics_ << statistics.str() << std::flush;
  Report("Done!", 100);
}

void RenderJob::Time(const std::string& label) {
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start_;
  std::ostringstream line;
  line << label << " ... " << elapsed.count() << "\n";
  diagnostics_ << line.str() << std::flush;
}

void RenderJob::RowsWritten(int first, int end) {
  // Runs on the worker; Run sets channel_ first, so it must not be reached before Run.
  exchange_.Publish(image_, first, end);
  channel_->PostRefresh();
}

void RenderJob::Refresh() {
  // On the main thread: copies the rows published since the last copy into the canvas.
  const Result<int> copied = exchange_.CopyChangedRows(canvas_);
  // Only the first refusal's reason is kept; the release store pairs with the acquire load in
  // Cancelled, so the worker stops at its next poll.
  if (!copied && canvasWrites_.ok()) {
    canvasWrites_ = Status::Error(copied.reason());
    canvasRefused_.store(true, std::memory_order_release);
  }
  // No rows copied means no redraw is asked for.
  if (!copied || copied.value() == 0) return;
  AddRedrawFlags(redraw::kAll);
  RequestRender();
}
