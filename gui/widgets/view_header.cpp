// Builds a view's header children in their order.
#include "gui/widgets/view_header.h"

#include <memory>

#include "gui/widgets/view_controls.h"
#include "gui/widgets/view_header_menus.h"
#include "gui/widgets/view_layout_button.h"
#include "render/views/view_3d.h"

// Children are added in header order: the layout button, the View menu, three view-choice menus
// and four context menus for every view, then three camera controls only for 3D views. The
// static_cast relies on the IsView3D test just before it, so a 3D view ends with twelve children
// and any other with nine.
void AddViewHeader(InterfaceContext& context, View& view) {
  view.AddChild(std::make_unique<ViewLayoutButton>(context.Arrangement(), view));
  view.AddChild(std::make_unique<ViewMenu>(context, view));
  for (int choice = 0; choice < int(kViewportTypeChoices.size()); ++choice)
    view.AddChild(std::make_unique<ViewportTypeMenu>(context, view, choice));
  for (MenuContext kind : {MenuContext::Object, MenuContext::Curve, MenuContext::Paint, MenuContext::File})
    view.AddChild(std::make_unique<ContextMenu>(context, view, kind));
  if (!view.IsView3D()) return;
  auto& view3D = static_cast<View3D&>(view);
  view.AddChild(std::make_unique<CenterOnSelectedButton>(context, view3D));
  view.AddChild(std::make_unique<OrbitControl>(view3D));
  view.AddChild(std::make_unique<ZoomControl>(view3D));
}
