// Screenshots: the perspective view written at twice the back-buffer size.
#include <algorithm>
#include <cstring>
#include <optional>

#include "core/app_commands.h"
#include "core/device_back_buffer.h"
#include "core/view_types.h"
#include "draw/gui_skin.h"
#include "gui/gui_manager.h"
#include "platform/host/dialogs.h"
#include "platform/image/bmp_writer.h"

// A cancelled dialog writes nothing. A failed write shows its reason. Either way, the whole frame
// is marked for redraw afterwards.
void GUIManager::SaveScreenshot(platform::Device& device) {
  platform::DialogHost& dialogs = platform::GetDialogHost();
  platform::FileDialogRequest request;
  request.title = "Save View";
  request.save = true;
  request.filter = kScreenshotFilter;
  request.initialPath = kScreenshotName;
  request.overwritePrompt = true;
  request.hideReadOnly = true;
  if (const std::optional<std::string> path = dialogs.ChooseFile(request)) {
    if (const Status written = WriteScreenshot(device, *path); !written)
      dialogs.ShowMessage("The view was not saved to " + *path + ": " + written.reason() + ".", kProductName,
                          platform::MessageButtons::Ok, platform::MessageIcon::Error);
  }
  SetRedrawFlags(redraw::kAll);
}

Status GUIManager::WriteScreenshot(platform::Device& device, const std::filesystem::path& path) {
  using namespace platform::ClearFlag;
  // A 16 by 16 image is used when the back buffer or its size cannot be read, or is zero.
  uint32_t width = 16, height = 16;
  {
    platform::RefPtr<platform::Surface> surface;
    platform::SurfaceDesc desc;
    if (platform::Succeeded(device.GetBackBuffer(0, platform::BackBufferType::Mono, surface.Put())) && surface &&
        platform::Succeeded(surface->GetDesc(&desc)) && desc.width > 0 && desc.height > 0) {
      width = desc.width;
      height = desc.height;
    }
  }
  // Zeroed, so a pass that cannot be read leaves black rather than old memory.
  std::vector<uint32_t> image(size_t(width) * 2 * height * 2, 0u);
  View* view = GetView(view_type::kPerspective);
  const Fractions saved = ViewFractions(view_type::kPerspective);
  // Four passes fill a 2 by 2 grid. Pass (i, j) shifts the perspective view's fractions by
  // -j/(2·width) and -i/(2·height) and fills rows 2y + i and columns 2x + j. With a width of 800,
  // the second column's passes start at -1/1600.
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      const bool began = platform::Succeeded(device.BeginScene());
      if (began) {
        device.Clear(0, nullptr, Target | ZBuffer | Stencil, g_guiSkin.Palette(1), 1.0f, 0);
        if (view) {
          const float left = -float(j) / float(2 * width), top = -float(i) / float(2 * height);
          SetFractions(view_type::kPerspective, {left, top, left + 1, top + 1});
          view->SetupCamera(device);
          view->DrawContent(device);
          view->DrawOverlay(device);
        }
        device.EndScene();
      }
      // Read before presenting: a presented back buffer is undefined.
      DeviceBackBuffer(device).ReadBackBuffer([&](const BackBufferPixels& pixels) {
        // Rows and columns are capped at the image's own size, so a larger back buffer cannot
        // write past the image. memcpy reads each four-byte pixel without alignment rules.
        const uint32_t rows = std::min(pixels.height, height), columns = std::min(pixels.width, width);
        for (uint32_t y = 0; y < rows; ++y) {
          const std::byte* row = pixels.bits.data() + size_t(y) * pixels.pitch;
          for (uint32_t x = 0; x < columns; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, row + size_t(x) * 4, 4);
            // Example with a width of 800: y 3, x 5, i 1, j 0 lands at 7 × 1600 + 10.
            image[size_t(2 * y + i) * (2 * width) + (2 * x + j)] = pixel;
          }
        }
      });
      // Present is paired only with a BeginScene that succeeded.
      if (began) device.Present();
    }
  }
  // The saved fractions are put back so the view returns to its layout after the passes.
  SetFractions(view_type::kPerspective, saved);
  const platform::PixelView pixels{2 * width, 2 * height, size_t(2 * width), image};
  return platform::WriteBmpFile(path, pixels, platform::BmpDepth::Bits24);
}
