// The header controls every view carries: the layout button, the "View" menu, the view-choice menus, the
// context menus, and on 3D views the centre, orbit and zoom controls.
#pragma once

#include "gui/context/interface_context.h"

class View;

void AddViewHeader(InterfaceContext& context, View& view);
