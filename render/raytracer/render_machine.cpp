// The raytracer's entry on the main thread.
#include "render/raytracer/render_machine.h"

#include <iostream>

#include "core/progress_dialog.h"

// The program's one instance, whose timings and statistics go to standard error.
RenderMachine g_renderMachine(std::cerr);

std::optional<int> RenderMachine::Raytrace(platform::Host& host, SceneItems& scene, const RaytraceViews& views,
                                           RaytraceCanvas& canvas) {
  // The options and the failure are boxes like the program's others; the progress dialog is the host's.
  platform::DialogHost& dialogs = platform::GetDialogHost();
  // Cancelling the options reads nothing and opens no dialog.
  if (!options_.DoModal(dialogs)) return std::nullopt;
  const RenderOptions& options = options_.values;
  RenderImage image(canvas.Width(), canvas.Height());
  int result = CProgressDlg::kFailed;
  // An empty canvas or a failed read leaves the result at kFailed, so the failure box is shown.
  if (image.width > 0 && image.height > 0 && canvas.Read(image.texels)) {
    // Meshes are copied only when PrepareScene will build a machine, by the same test.
    const bool collect = options.rebuildScene || !kept_.machine;
    RenderJob job(kept_, options, GatherRenderScene(scene, options, views, collect), canvas, std::move(image),
                  diagnostics_);
    CProgressDlg progress(host, job, kProgressTitle, true);
    result = progress.DoModal();
    // A canvas that refused rows turns any dialog result into a failure.
    if (const Status& written = job.CanvasWrites(); !written) {
      diagnostics_ << "The render stopped: " << written.reason() << "\n" << std::flush;
      result = CProgressDlg::kFailed;
    }
  }
  // A result of 0x10000 or more gets no message box.
  if (result != CProgressDlg::kSucceeded && result < 0x10000)
    dialogs.ShowMessage(kFailed, kProgressTitle, platform::MessageButtons::Ok, platform::MessageIcon::Error);
  return result;
}
