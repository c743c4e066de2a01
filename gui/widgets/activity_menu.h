// The in-viewport drop-down menu: a header with a label that opens a one-column list while the left button
// is held on it; letting go over an entry carries the entry out.
#pragma once

#include <span>
#include <string>

#include "gui/context/interface_context.h"
#include "gui/widgets/menu_tables.h"
#include "gui/widgets/multi_button.h"

class ActivityMenu : public MultiButton {
 public:
  static constexpr SkinCellSize kEntrySize{160, 18};

  // A menu of a static table.
  ActivityMenu(InterfaceContext& context, GUIElement* parent, platform::Rect rect, std::span<const MenuEntry> entries,
               std::string label);

  std::string GetTypeName() const override { return typeName_; }
  void SetTypeName(std::string typeName) { typeName_ = std::move(typeName); }
  Grid GetGrid() const override { return {1, GetCount()}; }
  platform::Point GetListOffset() const override;
  bool OpensOnPress() const override { return true; }
  platform::Point GetListPos() const override;
  int GetCurrent() const override { return 0; }
  // The header text, outlined; menus draw no frame.
  void DrawFace(platform::Device& device, int current) override;
  void DrawPopup(platform::Device& device) override;
  // The list with its border.
  platform::Rect PopupRect() const override;
  void DrawChoice(platform::Device& device, int choice, platform::Point at) override;
  // Only from the open list, only enabled entries that are no separators.
  void Choose(int choice) override;
  // Letting go on the header does nothing.
  void ChooseOnButton() override {}

  virtual std::string GetLabel() const { return label_; }
  virtual std::string GetEntryLabel(int entry) const;
  virtual bool IsEntryEnabled(int entry) const;
  // Flag 1 entries need a selected object and save an undo snapshot first; then the command is sent.
  virtual void RunEntry(int entry);
  // What choosing an entry does; the view menus first make their listeners current.
  virtual void CarryOut(int entry) { RunEntry(entry); }
  virtual platform::Color HeaderTextColour() const;
  virtual platform::Color HeaderOutlineColour() const;

  const MenuEntry* Entry(int entry) const;

 protected:
  // A menu whose entries are made by the variant.
  ActivityMenu(InterfaceContext& context, GUIElement* parent, platform::Rect rect, int count, std::string label);
  bool IsSeparator(int entry) const;

  InterfaceContext& context_;
  std::span<const MenuEntry> entries_;
  std::string label_;
  std::string typeName_ = "Activity Menu";
};
