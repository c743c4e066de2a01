// The tool buttons: one tool on a button, or a column of tools on a multi button; both choose with
// "!ToolManager:SetTool:<tool id>".
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gui/widgets/gui_button.h"
#include "gui/widgets/multi_button.h"

// Sends the choice of a tool as a user action.
void SendSetTool(int32_t tool);

class ToolButton : public GUIButton {
 public:
  ToolButton(int32_t tool, GUIElement* parent, platform::Point position, SkinCell face, SkinCellSize size);
  void Render(platform::Device& device) override;
  std::string GetTypeName() const override;
  void OnClick() override { SendSetTool(tool_); }

 private:
  int32_t tool_;
};

// A column of tools dropping down over the button; the face shows the tool in use from its list.
class ToolMultiButton : public MultiGUIButton {
 public:
  ToolMultiButton(InterfaceLayout& layout, std::span<const int32_t> tools, GUIElement* parent, platform::Point position,
                  SkinCellSize size);

  std::string GetTypeName() const override;
  platform::Point GetListOffset() const override { return {0, 0}; }
  void DrawChoice(platform::Device& device, int choice, platform::Point at) override;
  // The effective tool's place in the list, else the current tool's, else 0.
  int GetCurrent() const override;
  void DrawFace(platform::Device& device, int current) override;
  void Choose(int choice) override { SendSetTool(tools_[size_t(choice)]); }

  const std::vector<int32_t>& Tools() const { return tools_; }

 private:
  std::vector<int32_t> tools_;
};
