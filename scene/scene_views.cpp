// The scene's view layouts and cameras: four views, one view filling the window, the material editor's
// view; choosing, flipping and resetting the camera of the view under the mouse; its backdrop image.
// The views' own cameras are the scene's store of cameras, so no second copy can fall behind them. The
// view under the mouse is found again when a menu acts on it: the mouse may have moved since the last frame.
#include <array>
#include <optional>
#include <string>

#include "core/activity_options.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "core/texture_names.h"
#include "platform/host/dialogs.h"
#include "render/views/view_3d.h"
#include "scene/scene.h"

namespace {

// Bit 0 of a camera's flags word marks the camera of the one-view layout.
constexpr uint32_t kCurrentMark = 0x1;
constexpr const char* kBackdropFilter =
    "All Files (*.*) |*.*|JPEG (*.jpg) |*.jpg|BMP (*.bmp) |*.bmp|TGA (*.tga) |*.tga|DDS (*.dds) |*.dds||";

using Place = GUIManager::ViewPlace;
constexpr std::array<Place, 4> kFourViews = {{{view_type::kTop, {0, 0, 0.5f, 0.5f}},
                                              {view_type::kPerspective, {0.5f, 0, 1, 0.5f}},
                                              {view_type::kFront, {0, 0.5f, 0.5f, 1}},
                                              {view_type::kLeft, {0.5f, 0.5f, 1, 1}}}};
constexpr GUIManager::Fractions kWholeArea{0, 0, 1, 1};
constexpr GUIManager::Fractions kMaterialEditorArea{1.0f / 3, 0, 2.0f / 3, 0.5f};

}  // namespace

void Scene::ClearToBackground() {
  platform::Device* device = g_pDevice;
  // No device before the first paint, after it was lost, or headless without GL.
  if (!device || platform::Failed(device->BeginScene())) return;
  device->Clear(0, nullptr, platform::ClearFlag::Target, g_activityOptions.backgroundColour, 1.0f, 0);
  device->EndScene();
}

View* Scene::MarkedView() {
  GUIManager& gui = interface_.Gui();
  View* marked = nullptr;
  int count = 0;
  for (View* view : gui.VisibleViews())
    if (view->Camera().extra & kCurrentMark) {
      marked = view;
      ++count;
    }
  return count == 1 ? marked : gui.GetView(view_type::kPerspective);
}

std::optional<int> Scene::CurrentVisibleView() {
  UpdateCurrentView();
  std::optional<int> current;
  int count = 0;
  for (View* view : interface_.Gui().VisibleViews())
    if (view->Camera().IsCurrentView()) {
      current = view->Number();
      ++count;
    }
  return count == 1 ? current : std::nullopt;
}

void Scene::SetLayoutMode(int mode) {
  ClearToBackground();
  layoutMode_ = mode;
  GUIManager& gui = interface_.Gui();
  if (mode == layout_mode::kFourViews) {
    for (const Place& place : kFourViews)
      if (View* view = gui.GetView(place.view)) view->Camera().extra &= ~kCurrentMark;
    gui.ShowViews(kFourViews);
  } else if (View* current = MarkedView()) {
    uint32_t& flags = current->Camera().extra;
    const bool whole = mode == layout_mode::kFullWindow;
    flags = whole ? flags | kCurrentMark : flags & ~kCurrentMark;
    const Place alone{current->Number(), whole ? kWholeArea : kMaterialEditorArea};
    gui.ShowViews({&alone, 1});
  }
  ShowChangedScene();
}

void Scene::SetView(int viewNumber) {
  GUIManager& gui = interface_.Gui();
  const std::optional<int> current = CurrentVisibleView();
  View* chosen = gui.GetView(viewNumber);
  bool shown = false;
  for (View* view : gui.VisibleViews()) shown = shown || view->Number() == viewNumber;
  // The view under the mouse gives its place, and its mark, to the chosen one.
  if (current && chosen && !shown) {
    chosen->Camera().extra = gui.GetView(*current)->Camera().extra;
    gui.SwitchViews(*current, viewNumber);
  }
  ShowChangedScene();
}

void Scene::FlipCurrentView() {
  UpdateCurrentView();
  for (View* view : interface_.Gui().VisibleViews())
    if (view->Camera().IsCurrentView()) view->Camera().FlipOpposite();
  ShowChangedScene();
}

void Scene::ResetView() {
  UpdateCurrentView();
  for (View* view : interface_.Gui().VisibleViews()) {
    ViewCamera& camera = view->Camera();
    if (!camera.IsCurrentView()) continue;
    camera.yaw = camera.homeYaw;
    camera.pitch = camera.homePitch;
    camera.target = camera.homeTarget;
    camera.zoom = camera.homeZoom;
    ViewDirtyMask::SetView(view->Number());
  }
  ShowChangedScene();
}

void Scene::LoadBackdrop() {
  UpdateCurrentView();
  for (View* view : interface_.Gui().VisibleViews())
    if (view->Camera().IsCurrentView()) {
      LoadBackdropImage(view->Number());
      ViewDirtyMask::SetView(view->Number());
      return;
    }
}

void Scene::LoadBackdropImage(int viewNumber) {
  auto* view = dynamic_cast<View3D*>(interface_.Gui().GetView(viewNumber));
  if (!view) return;
  platform::FileDialogRequest request;
  request.title = "Load Backdrop";
  request.filter = kBackdropFilter;
  request.initialPath = Setting(SettingsSlot::Backdrop);
  request.hideReadOnly = true;
  request.overwritePrompt = true;
  if (const std::optional<std::string> path = platform::GetDialogHost().ChooseFile(request)) {
    Setting(SettingsSlot::Backdrop) = *path;
    // A backdrop that cannot be loaded shows the slot's start value instead.
    view->SetBackgroundTexture(textures_.AddName(*path, SettingsStart(SettingsSlot::Backdrop)));
  } else {
    view->SetBackgroundTexture(-1);
  }
  ShowChangedScene();
}

void Scene::ResetViews() {
  interface_.Gui().ResetAllViews();
  SetLayoutMode(layout_mode::kFourViews);
}
