// The base of the in-viewport panels: an element that is also a command target, with hide, pin and drag
// buttons in its title row, docked to the left or right edge of the client area or floating.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "core/command_target.h"
#include "gui/context/interface_context.h"
#include "gui/context/interface_layout.h"
#include "render/elements/gui_element.h"

class GUILabel;
class PinPanelButton;
class GUIPanel;

// What the GUI manager's layout hands from panel to panel: the area left to the views, the running tops of
// the two docked columns and the last panel of each.
struct PanelPlacement {
  platform::Rect area;
  platform::Size client;
  int leftTop = 0, rightTop = 0;
  GUIPanel* lastLeft = nullptr;
  GUIPanel* lastRight = nullptr;
};

class GUIPanel : public GUIElement, public CommandTarget {
 public:
  // Dock sides (the element's open-edge bits).
  static constexpr uint32_t kDockLeft = 1, kDockRight = 2, kDockTop = 4, kDockBottom = 8;
  static constexpr int kTitleHeight = 16;
  // The drag and pin buttons take the title row's first pixels, the hide button its last.
  static constexpr int kTitleButtonsLeft = 32, kTitleButtonRight = 16;
  // Pixels kept clear between a text and what follows it.
  static constexpr int kTextGap = 2;

  // `stored` is the panel's own rectangle; the layout places docked panels from its size.
  GUIPanel(InterfaceLayout& layout, std::string name, platform::Rect stored);
  ~GUIPanel() override;

  // Docked panels draw only in frames that redraw the panels.
  void Render(platform::Device& device) override;
  // The laid-out rectangle.
  platform::Rect GetRect() const override;
  // Its own hidden bit, or unpinned while the layout hides the panels.
  bool IsHidden() const override;
  // The panel background has no tip of its own.
  std::string GetTypeName() const override { return {}; }

  // After a move: left of the client area docks left, past its right edge docks right, else it floats.
  void UpdateDocking(int clientWidth);
  // Places the panel in the area; its height, or 0 when it is hidden and takes no place.
  int Layout(PanelPlacement& placement);
  // The last panel of a column reaches down to the client's bottom (the laid-out rectangle only).
  void StretchToBottom(int clientHeight) { laidOut_.bottom = clientHeight; }
  // Once the docked panels are placed, a floating one is shown whole inside the views' area, or the window,
  // as near its own place as it fits; its own place is kept, so it comes back when the window grows again.
  void PlaceFloating(const platform::Rect& viewArea, platform::Size client);

  // "Move", "SetPos", "Pin", "Hide", "START" and "END".
  void HandleCommand(const std::string& verb, const std::string& arguments) override;
  std::string GetName() override { return Name(); }

  bool IsPinned() const;
  platform::Rect LaidOut() const { return laidOut_; }

 protected:
  // Called before the frame and children are drawn.
  virtual void BeforeDraw() {}
  // A caption at x, y with the given width and height.
  GUILabel* AddCaption(platform::Rect rect, std::string caption);
  // The title: a caption that is moved left, as far as the pin button, when its text would reach the hide
  // button.
  GUILabel* AddTitle(platform::Rect rect, std::string caption);
  // A caption with the control right of it.
  struct CaptionedRow {
    GUILabel* caption;
    GUIElement* control;
  };
  // Rows whose controls line up: each starts past the widest caption's text, never left of where it was
  // built.
  void AddCaptionColumn(std::initializer_list<CaptionedRow> rows);
  // The pixels a title's text may take, relative to the panel.
  int TitleTextLeft() const { return kTitleButtonsLeft + kTextGap; }
  int TitleTextRight() const;

 private:
  // Keeps the title row inside the client area, and a floating panel across it.
  void KeepTitleInside(platform::Size client);
  // Places the title and the captioned columns for the texts they show now.
  void FitTexts();

  struct FittedRow {
    CaptionedRow row;
    int builtLeft;
  };
  InterfaceLayout& layout_;
  platform::Rect laidOut_;
  PinPanelButton* pin_ = nullptr;
  GUILabel* title_ = nullptr;
  int titleBuiltLeft_ = 0;
  std::vector<std::vector<FittedRow>> columns_;
};
