// Views and their layouts: which views show, where each sits in the view area, and trading places.
#include <algorithm>
#include <optional>

#include "gui/gui_manager.h"
#include "gui/widgets/view_header.h"
#include "render/views/texture_view.h"
#include "render/views/view.h"
#include "render/views/view_ortho.h"
#include "render/views/view_perspective.h"

namespace {

using Fractions = GUIManager::Fractions;

// Layout places are fractions of the view area (left, top, right, bottom), from 0 to 1.
constexpr float kHalf = 0.5f;
constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

using LayoutEntry = GUIManager::ViewPlace;

// The views of each layout in order, with their places in the view area.
std::span<const LayoutEntry> LayoutEntries(int layout) {
  // Each entry pairs a view number with its place; kTwo, for example, puts view 0 on the right
  // half and view 4 on the left.
  static constexpr LayoutEntry kOne[] = {{0, {0, 0, 1, 1}}};
  static constexpr LayoutEntry kTwo[] = {{0, {kHalf, 0, 1, 1}}, {4, {0, 0, kHalf, 1}}};
  static constexpr LayoutEntry kThree[] = {
      {0, {kTwoThirds, 0, 1, 1}}, {4, {kThird, 0, kTwoThirds, 1}}, {2, {0, 0, kThird, 1}}};
  static constexpr LayoutEntry kFour[] = {
      {0, {kHalf, 0, 1, kHalf}}, {6, {0, 0, kHalf, kHalf}}, {4, {kHalf, kHalf, 1, 1}}, {2, {0, kHalf, kHalf, 1}}};
  static constexpr LayoutEntry kSix[] = {{0, {kTwoThirds, 0, 1, kHalf}},      {6, {kThird, 0, kTwoThirds, kHalf}},
                                         {7, {0, 0, kThird, kHalf}},          {4, {kTwoThirds, kHalf, 1, 1}},
                                         {2, {kThird, kHalf, kTwoThirds, 1}}, {5, {0, kHalf, kThird, 1}}};
  static constexpr LayoutEntry kNine[] = {{0, {kTwoThirds, 0, 1, kThird}},
                                          {6, {kThird, 0, kTwoThirds, kThird}},
                                          {8, {0, 0, kThird, kThird}},
                                          {4, {kTwoThirds, kThird, 1, kTwoThirds}},
                                          {2, {kThird, kThird, kTwoThirds, kTwoThirds}},
                                          {12, {0, kThird, kThird, kTwoThirds}},
                                          {14, {kTwoThirds, kTwoThirds, 1, 1}},
                                          {10, {kThird, kTwoThirds, kTwoThirds, 1}},
                                          {13, {0, kTwoThirds, kThird, 1}}};
  // Layouts 1 to 5 give two, three, four, six and nine views; 0 and any other number give view 0
  // alone over the whole area.
  switch (layout) {
    case 1:
      return kTwo;
    case 2:
      return kThree;
    case 3:
      return kFour;
    case 4:
      return kSix;
    case 5:
      return kNine;
    default:
      return kOne;
  }
}

std::optional<int> MapKindOf(const View* view) { return view ? TextureMapKindOf(view->GetViewType()) : std::nullopt; }

}  // namespace

// Numbers outside these types give no view, and the slot stays empty.
std::unique_ptr<View> GUIManager::MakeStandardView(ViewScene& scene, int number) {
  if (number == view_type::kPerspective) return std::make_unique<PerspectiveView>(scene, number);
  if (number == view_type::kCamera) return std::make_unique<CameraView>(scene, number);
  if (number >= view_type::kFront && number <= view_type::kBottom) return std::make_unique<OrthoView>(scene, number);
  return nullptr;
}

// Views and their headers come first, so the start layout and the panels can find them; a factory
// that returns null leaves that slot with neither view nor header.
void GUIManager::CreateViews(const ViewFactory& factory) {
  for (int n = 0; n < view_type::kCount; ++n) {
    views_[size_t(n)] = factory(n);
    if (View* view = views_[size_t(n)].get()) {
      view->SetViewType(n);
      AddViewHeader(context_, *view);
    }
  }
  SetViewLayout(kStartLayout);
  CreatePanels();
  RegisterSelf();
}

View* GUIManager::GetView(int n) const { return IsViewNumber(n) ? views_[size_t(n)].get() : nullptr; }

// Returns -1 for null or for a view this manager does not hold.
int GUIManager::GetViewIndex(const View* view) const {
  if (!view) return -1;
  for (int n = 0; n < view_type::kCount; ++n)
    if (views_[size_t(n)].get() == view) return n;
  return -1;
}

// Only visible views are searched, so a hidden view is not found by name.
CommandTarget* GUIManager::FindViewByName(std::string_view name) const {
  for (View* view : VisibleViews())
    if (view->ViewName() == name) return view;
  return nullptr;
}

const ViewCamera* GUIManager::GetPerspectiveCamera() const {
  const View* view = GetView(view_type::kPerspective);
  return view ? &view->Camera() : nullptr;
}

const ViewCamera* GUIManager::GetCameraViewCamera() const {
  const View* view = GetView(view_type::kCamera);
  return view ? &view->Camera() : nullptr;
}

GUIManager::Fractions GUIManager::ViewFractions(int n) const {
  return IsViewNumber(n) ? fractions_[size_t(n)] : Fractions{};
}

// The number is not checked here, so callers must pass a valid one. The fractions are stored even
// for a slot with no view.
void GUIManager::SetFractions(int n, Fractions f) {
  fractions_[size_t(n)] = f;
  if (View* view = views_[size_t(n)].get()) view->SetFractions(f.left, f.top, f.right, f.bottom);
}

void GUIManager::ShowView(int n, Fractions fractions) {
  SetFractions(n, fractions);
  // A view that is not built takes no place in the visible table.
  if (View* view = views_[size_t(n)].get()) visible_[size_t(visibleCount_++)] = view;
}

void GUIManager::SetViewLayout(int n) {
  layout_ = n;
  ShowViews(LayoutEntries(n));
}

// The visible table is cleared first; places beyond its size and invalid view numbers are skipped.
void GUIManager::ShowViews(std::span<const ViewPlace> places) {
  SetRedrawFlags(redraw::kViews);
  visible_.fill(nullptr);
  visibleCount_ = 0;
  for (const ViewPlace& place : places.first(std::min(places.size(), visible_.size())))
    if (IsViewNumber(place.view)) ShowView(place.view, place.fractions);
}

void GUIManager::SwitchViews(int a, int b) {
  SetRedrawFlags(redraw::kViews);
  if (!IsViewNumber(a) || !IsViewNumber(b)) return;
  // The map kind is set before the checks below, so even a trade with itself, or with an unbuilt
  // view, makes b's map kind active.
  if (const std::optional<int> kind = MapKindOf(GetView(b))) context_.Painting().SetActiveMapKind(*kind);
  View* viewA = GetView(a);
  View* viewB = GetView(b);
  // A view that is not built has no place to trade.
  if (a == b || !viewA || !viewB) return;
  const Fractions fa = fractions_[size_t(a)];
  SetFractions(a, fractions_[size_t(b)]);
  SetFractions(b, fa);
  // Swapping the entries keeps the drawing order of the places, and when only a is visible its
  // entry becomes b. For example, with view 0 shown on the right half and view 5 hidden, 0 takes
  // 5's stored fractions, 5 takes the right half, and 5 replaces 0 in the table.
  for (View*& entry : std::span(visible_.data(), size_t(visibleCount_))) {
    if (entry == viewA)
      entry = viewB;
    else if (entry == viewB)
      entry = viewA;
  }
}

void GUIManager::ResetAllViews() {
  // Views 0 to 9 are reset by re-applying their own type.
  for (int n = 0; n < 10; ++n)
    if (View* view = GetView(n)) view->SetViewType(view->GetViewType());
  SetRedrawFlags(redraw::kViews);
}

void GUIManager::BringMapViewIntoLayout(int mapKind) {
  int firstMapView = -1;
  bool sixVisible = false, fourVisible = false;
  for (View* view : VisibleViews()) {
    const std::optional<int> kind = MapKindOf(view);
    // Nothing changes when a visible view already shows this map kind.
    if (kind == mapKind) return;
    const int number = GetViewIndex(view);
    if (kind && firstMapView < 0) firstMapView = number;
    sixVisible = sixVisible || number == 6;
    fourVisible = fourVisible || number == 4;
  }
  int found = -1;
  // The lowest-numbered view of the kind is the one brought in.
  for (int n = 0; n < view_type::kCount && found < 0; ++n)
    if (MapKindOf(GetView(n)) == mapKind) found = n;
  if (found < 0) return;
  // The view replaced is the first visible map view, else view 6, else view 4, each only if
  // visible. In the four-view layout with no map view, view 6 gives way; with none of these,
  // nothing is traded.
  const int replaced = firstMapView >= 0 ? firstMapView : sixVisible ? 6 : fourVisible ? 4 : -1;
  if (replaced >= 0) SwitchViews(replaced, found);
}
