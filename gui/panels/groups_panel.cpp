// The groups panel: the "Create Group" menu and the group tree list.
#include "gui/panels/panel_kinds.h"
#include "gui/widgets/activity_menu.h"
#include "gui/widgets/group_tree_list.h"

GroupsPanel::GroupsPanel(InterfaceContext& context, platform::Rect stored)
    : GUIPanel(context.Arrangement(), "GroupsPanel", stored) {
  AddChild(
      std::make_unique<ActivityMenu>(context, this, platform::Rect{34, 1, 106, 17}, CreateGroupMenuTable(), "Groups"));
  AddChild(std::make_unique<GroupTreeList>(context, this, platform::Rect{6, 22, 152, 0}));
}
