// The application core's objects the whole program reaches through the globals the design names: the
// application, the command router, the input handler and the undo ring, published together once they exist.
#pragma once

#include "core/command_router.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "core/published.h"
#include "core/undo_manager.h"

class CoreGlobals {
 public:
  CoreGlobals(CKelpaApp& app, CommandRouter& router, InputHandler& input, UndoManager& undo)
      : app_(g_pKelpaApp, app),
        input_(g_pInputHandler, input),
        router_(g_pCommandRouter, router),
        undo_(g_pUndoManager, undo) {}

 private:
  Published<CKelpaApp> app_;
  Published<InputHandler> input_;
  Published<CommandRouter> router_;
  Published<UndoManager> undo_;
};
