// The scene's parts the whole program reaches through the globals the design names, published together once
// the application and the scene exist: the core's router, input handler and undo ring with the application,
// the GUI and tool managers, the paint box and the object list.
#pragma once

#include "core/core_globals.h"
#include "core/kelpa_app.h"
#include "core/published.h"
#include "gui/interface_managers.h"
#include "modelling/objects/scene_items.h"
#include "render/painting/paint_box.h"
#include "scene/scene.h"

class SceneGlobals {
 public:
  SceneGlobals(CKelpaApp& app, Scene& scene)
      : core_(app, scene.Router(), scene.Input(), scene.GetUndoManager()),
        interface_(scene.Interface().Gui(), scene.Interface().Tools()),
        paintBox_(g_pPaintBox, scene.Painter()),
        items_(SetCurrentScene, scene.Items()) {}

 private:
  CoreGlobals core_;
  InterfaceGlobals interface_;
  Published<PaintBox> paintBox_;
  Published<SceneItems> items_;
};
