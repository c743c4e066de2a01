// What the GUI and tool managers and the panels ask of the scene above them and of the paint box; the scene
// implements it.
#pragma once

#include "core/paint_controls.h"
#include "core/texture_names.h"
#include "gui/context/interface_layout.h"
#include "platform/host/host.h"

class SceneItems;

// What the tool requirements ask of the selection.
struct ToolSelection {
  bool object = false;  // an object is selected
  bool curve = false;   // the selected object has a selected curve
  bool widget = false;  // the selected item takes the widget tools (a quad mesh)
};

class InterfaceContext {
 public:
  virtual ToolSelection Selection() = 0;
  // The GUI manager's hit test at a point: 0 nothing, 1 a panel or header, else the view's cursor kind.
  virtual int CursorKindAt(platform::Point point) = 0;
  virtual PaintControls& Painting() = 0;
  // The object list the panels show and act on: selection, layers, group tree.
  virtual SceneItems& Items() = 0;
  // The table of the maps the map buttons show.
  virtual TextureNames& Textures() = 0;
  // The GUI manager that holds the views and panels.
  virtual InterfaceLayout& Arrangement() = 0;

 protected:
  ~InterfaceContext() = default;
};
