// The process-wide dialog host pointer.
#include "platform/host/dialogs.h"

namespace platform {

namespace {
DialogHost* g_dialogHost = nullptr;
}

DialogHost* GetDialogHost() { return g_dialogHost; }
void SetDialogHost(DialogHost* host) { g_dialogHost = host; }

}  // namespace platform
