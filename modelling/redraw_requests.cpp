// Forwarding of redraw requests to the application's seams.
#include "modelling/redraw_requests.h"

#include "core/kelpa_app.h"

// Each call checks that the application and the installed seam exist, and drops the request when
// either is missing.
void AddRedrawFlags(uint32_t flags) {
  if (g_pKelpaApp && g_pKelpaApp->Seams().addRedrawFlags) g_pKelpaApp->Seams().addRedrawFlags(flags);
}

void MarkAllViewsDirty() {
  if (g_pKelpaApp && g_pKelpaApp->Seams().markAllViewsDirty) g_pKelpaApp->Seams().markAllViewsDirty();
}

void RequestRender() {
  if (g_pKelpaApp) g_pKelpaApp->RequestRender();
}

void RedrawEverything() {
  // kAll is 1 | 2 | 4, which sets the view, scene and panel flags at once.
  AddRedrawFlags(redraw::kAll);
  RequestRender();
}
