// Native GTK dialogs for the program's message boxes, file, colour and text requests.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "platform/host/dialogs.h"

namespace platform::gtk {

std::unique_ptr<DialogHost> CreateGtkDialogs(GtkWindow* parent);

}  // namespace platform::gtk
