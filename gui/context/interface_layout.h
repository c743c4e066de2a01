// What the widgets and panels ask of the GUI manager that holds them; the GUI manager implements it.
#pragma once

class GUIElement;
class View;

class InterfaceLayout {
 public:
  // The view layout shown; 0 is a single view.
  virtual int Layout() const = 0;
  // The layout the single-view choice of a layout button returns to.
  virtual int RememberedLayout() const = 0;
  virtual void SetRememberedLayout(int layout) = 0;
  // View n, or none while it is not built.
  virtual View* GetView(int n) const = 0;
  // Whether the unpinned panels are hidden.
  virtual bool PanelsHidden() const = 0;
  // The element whose pop-up is drawn over everything else; none when no pop-up is open.
  virtual void SetActivePopup(GUIElement* popup) = 0;

 protected:
  ~InterfaceLayout() = default;
};
