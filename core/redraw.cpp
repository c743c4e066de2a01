// The redraw word, frame requests and the views' change bits.
#include "core/redraw.h"

#include "core/kelpa_app.h"

RedrawState g_redraw;

namespace {
uint32_t g_dirtyFirst = 0;
uint32_t g_dirtySecond = 0;
}  // namespace

// Flags only build up here; ClearRedraw is the only reset.
void AddRedrawFlags(uint32_t flags) { g_redraw.requested |= flags; }

void RequestFullRedraw() {
  g_redraw.singleView = RedrawState::kNoView;
  AddRedrawFlags(redraw::kAll);
}

void ClearRedraw() {
  g_redraw.requested = 0;
  g_redraw.singleView = RedrawState::kNoView;
}

void RequestRender() { g_pKelpaApp->RequestRender(); }

void RedrawEverything() {
  AddRedrawFlags(redraw::kAll);
  RequestRender();
}

void ViewDirtyMask::Clear() { g_dirtyFirst = g_dirtySecond = 0; }
// Only the first word is set here; the second needs SetAllSecond, while Clear empties both.
void ViewDirtyMask::SetAll() { g_dirtyFirst = 0xFFFFFFFFu; }
void ViewDirtyMask::SetAllSecond() { g_dirtySecond = 0xFFFFFFFFu; }
uint32_t ViewDirtyMask::SetView(int n) {
  // The number is reduced modulo 32 as unsigned: view 33 sets bit 1, and -1 becomes 0xFFFFFFFF,
  // which sets bit 31.
  g_dirtyFirst |= 1u << (static_cast<uint32_t>(n) % 32u);
  return g_dirtyFirst;
}
uint32_t ViewDirtyMask::First() { return g_dirtyFirst; }
uint32_t ViewDirtyMask::Second() { return g_dirtySecond; }
