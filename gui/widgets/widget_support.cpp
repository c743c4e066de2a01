// The widgets' common road to the router, the redraw word and the frame loop.
#include "gui/widgets/widget_support.h"

#include "core/command_router.h"
#include "core/command_text.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "draw/view_camera.h"
#include "platform/host/virtual_keys.h"

namespace widgets {

// Goes through SendCommand rather than the listener path.
void Send(const std::string& line) { g_pCommandRouter->SendCommand(line); }

// The target stays the router's listener after the text is sent.
void SendTo(const std::string& target, const std::string& text) {
  g_pCommandRouter->SetListener(target);
  g_pCommandRouter->SendToListener(text);
}

void Redraw(uint32_t bits, const char* reason) {
  // Flags are added before the frame is requested, so the requested frame sees them.
  AddRedrawFlags(bits);
  g_pKelpaApp->RequestRender(reason);
}

// The screen layout's back-buffer sizes, converted to int.
platform::Size ClientSize() { return {int(g_screenLayout.backBufferWidth), int(g_screenLayout.backBufferHeight)}; }

bool ShiftHeld() { return g_pInputHandler->KeyState(platform::vk::kShift); }

std::string Number(float value, int digits) { return FloatToString(value, digits); }

std::string Number(int32_t value) { return IntToString(value); }

}  // namespace widgets
