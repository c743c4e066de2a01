// Map buttons: texture thumbnails, the choice of a texture for the selected object, and map loading.
#include "gui/widgets/image_map_button.h"

#include <cmath>

#include "core/texture_names.h"
#include "draw/device_render_state.h"
#include "gui/widgets/widget_support.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"
#include "modelling/surfaces/surface_object.h"
#include "platform/host/dialogs.h"

namespace {

// The grid outlines the current texture in red and the others in black.
constexpr platform::Color kBlack = 0xFF000000;
constexpr platform::Color kRed = 0xFFFF0000;
using skin_cells::kActiveKindMark;
using skin_cells::kFileMark;
constexpr SkinCellSize kMarkSize{16, 16};
// Since √8 rounds down to 2, the grid is at least 3 by 3. 20 textures give 4 + 1 = 5, and 16 also
// give 5.
constexpr int kSmallestGrid = 8;

// The texture with depth testing off, as thumbnails are drawn over the views.
void DrawThumbnail(platform::Device& device, platform::Texture* texture, float x, float y, float size) {
  // Nothing is drawn for a missing texture. Depth testing is switched back on afterwards, whatever
  // it was before.
  if (!texture) return;
  device.SetRenderState(platform::RenderState::ZEnable, 0u);
  g_guiSkin.DrawTexturedRect(device, texture, x, y, size, size, 0, 0, 1, 1);
  device.SetRenderState(platform::RenderState::ZEnable, 1u);
}

}  // namespace

// The 3 by 3 grid and the count of 0 only seed the base; `GetGrid` and `GetCount` work them out
// live.
MultiImageMapButton::MultiImageMapButton(InterfaceContext& context, GUIElement* parent, platform::Rect rect,
                                         SkinCellSize choiceSize, int mapKind)
    : MultiButton(context.Arrangement(), parent, rect, {3, 3}, choiceSize, 0), context_(context), mapKind_(mapKind) {}

int MultiImageMapButton::TextureCount() const {
  const TextureNames& textures = context_.Textures();
  int count = 0;
  // Slots are taken in order and never freed one by one.
  while (count < TextureNames::kCapacity && !textures.GetFileName(count).empty()) ++count;
  return count;
}

MultiButton::Grid MultiImageMapButton::GetGrid() const {
  const int side = int(std::sqrt(double(std::max(TextureCount(), kSmallestGrid)))) + 1;
  return {side, side};
}

int MultiImageMapButton::GetCurrent() const {
  EditItem* selected = context_.Items().GetSelected();
  SurfaceObject* surface = selected ? selected->GetMesh() : nullptr;
  // The maps the object is drawn and painted with: those of the object its material name links to.
  return surface ? context_.Items().ResolveLinkedObject(*surface).GetTextureIndex(mapKind_) : kNone;
}

void MultiImageMapButton::DrawFace(platform::Device& device, int current) {
  const platform::Rect r = GetRect();
  const float width = float(r.right - r.left);
  // A black square, one pixel larger on each side, sized from the width alone.
  g_guiSkin.FillRect(device, float(r.left) - 1, float(r.top) - 1, width + 2, width + 2, kBlack);
  if (current == kNone) return;
  DrawThumbnail(device, context_.Textures().GetTexture(current), float(r.left), float(r.top), width);
  // The file mark is left off names beginning with '?'.
  if (!context_.Textures().GetFileName(current).starts_with('?'))
    g_guiSkin.DrawCell(device, float(r.left - 4), float(r.top - 3), kFileMark, kMarkSize);
  // The active-kind mark sits in the bottom-right corner when the paint box works on this kind.
  if (context_.Painting().ActiveMapKind() == mapKind_)
    g_guiSkin.DrawCell(device, float(r.right - 12), float(r.bottom - 14), kActiveKindMark, kMarkSize);
}

void MultiImageMapButton::DrawChoice(platform::Device& device, int choice, platform::Point at) {
  const float size = float(GetChoiceSize().width);
  // The thumbnail is inset by one pixel, so the red or black fill shows as a border.
  g_guiSkin.FillRect(device, float(at.x), float(at.y), size, size, choice == GetCurrent() ? kRed : kBlack);
  DrawThumbnail(device, context_.Textures().GetTexture(choice), float(at.x) + 1, float(at.y) + 1, size - 2);
}

void MultiImageMapButton::Choose(int choice) {
  // A closed grid or an empty selection sends nothing; otherwise the message carries the kind and
  // the chosen slot.
  if (!open_ || !context_.Items().HasSelection()) return;
  widgets::Send("!?SelectedObject:SetTexture:" + widgets::Number(mapKind_) + "," + widgets::Number(choice));
}

void MultiImageMapButton::MakeKindActive() {
  widgets::SendTo("PaintBox", "SetActiveTexture:" + widgets::Number(mapKind_));
}

void MultiImageMapButton::ChooseOnButton() { MakeKindActive(); }

void MultiImageMapButton::OnRightEnd() {
  // A right release away from the button does nothing.
  if (!HitTestVisible(Last())) return;
  MakeKindActive();
  platform::FileDialogRequest request;
  request.title = "Load Image";
  request.filter = kLoadFilter;
  request.initialPath = context_.Painting().ImageActionName();
  // Cancelling the dialog loads nothing, but the kind has already been made active.
  if (const std::optional<std::string> path = platform::GetDialogHost().ChooseFile(request))
    widgets::SendTo("PaintBox", "LoadTexture:" + *path);
}
