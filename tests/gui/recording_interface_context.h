// The scene as the GUI and tool managers see it: the selection, the paint box and the texture table are fields,
// the object list is the one it is given, the cursor kind is the GUI manager's own hit test when one is given,
// and that GUI manager holds the widgets.
#pragma once

#include <stdexcept>

#include "gui/context/interface_context.h"
#include "gui/gui_manager.h"
#include "modelling/objects/scene_items.h"
#include "tests/support/recording_contexts.h"

namespace test_support {

class RecordingInterfaceContext : public InterfaceContext {
 public:
  RecordingInterfaceContext(SceneItems& items, TextureNames& textures) : items(items), textures(&textures) {}

  ToolSelection Selection() override { return selection; }
  int CursorKindAt(platform::Point point) override {
    bool overView = false;
    return gui ? gui->HitTest(point, overView) : cursorKind;
  }
  PaintControls& Painting() override { return painting; }
  SceneItems& Items() override { return items; }
  TextureNames& Textures() override { return *textures; }
  InterfaceLayout& Arrangement() override {
    if (!gui) throw std::logic_error("widgets built without a GUI manager to hold them");
    return *gui;
  }

  ToolSelection selection;
  GUIManager* gui = nullptr;
  int cursorKind = 0;
  RecordingPaintControls painting;
  SceneItems& items;
  TextureNames* textures;
};

}  // namespace test_support
