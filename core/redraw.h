// What changed since the last frame: the interface's redraw word and the views' change bits. Any floor marks
// them; the application reads and clears them around each frame.
#pragma once

#include <cstdint>

// Bits of the redraw word.
namespace redraw {
inline constexpr uint32_t kViews = 1;   // views and layout
inline constexpr uint32_t kScene = 2;   // scene content
inline constexpr uint32_t kPanels = 4;  // panels and cursor only
inline constexpr uint32_t kAll = kViews | kScene | kPanels;
}  // namespace redraw

struct RedrawState {
  // Collected for the next frame: what commands, widgets and edits ask for.
  uint32_t requested = 0;
  // What the frame being drawn redraws.
  uint32_t frame = 0;
  // The number of the one view being worked in; every view takes part while it is kNoView.
  static constexpr int kNoView = -1;
  int singleView = kNoView;
};
extern RedrawState g_redraw;

void AddRedrawFlags(uint32_t flags);
// Drops the single-view restriction and asks for everything.
void RequestFullRedraw();
// After a frame: nothing asked for, every view takes part.
void ClearRedraw();
// A frame at the next idle pass; nothing while there is no application.
void RequestRender();
// The ending of every change to the scene's object list: all redraw flags and a frame.
void RedrawEverything();

// The change bits of the views: a record only, no redraw decision reads them.
class ViewDirtyMask {
 public:
  static void Clear();
  static void SetAll();
  static void SetAllSecond();
  // Marks view n (taken modulo 32) and gives the first word.
  static uint32_t SetView(int n);
  static uint32_t First();
  static uint32_t Second();
};

// Every view dirty.
inline void MarkAllViewsDirty() { ViewDirtyMask::SetAll(); }
