// The "MiscMultiLine" verbs: a table of the verbs with a fixed argument and one of the verbs that take a
// value, each with its handler; any other verb goes on to the common item verbs.
#include "core/command_text.h"
#include "core/redraw.h"
#include "core/texture_names.h"
#include "modelling/curves/beautify.h"
#include "modelling/surface_items/multi_line_item.h"

// An action verb runs only when both the verb and the whole argument text match an entry exactly.
// The handlers take no argument. A verb may appear more than once with different arguments, as
// "Clone" does.
const MultiLineItem::ActionVerb MultiLineItem::kActionVerbs[] = {
    {"Curve", "New", &MultiLineItem::AddScratchCurve},
    {"MeshPt", "Delete", &MultiLineItem::DeleteSelectedMeshPoint},
    {"MeshPt", "Deselect", &MultiLineItem::DeselectMeshPoint},
    {"Trans", "Update", &MultiLineItem::UpdateAfterTransform},
    {"Smooth", "Curve", &MultiLineItem::SmoothSelectedCurve},
    {"Clone", "Curve", &MultiLineItem::CloneSelectedCurve},
    {"Clone", "MirrorCurve", &MultiLineItem::MirrorCurve},
    {"Paste", "Material", &MultiLineItem::PasteMaterialFromSlot},
    {"Paste", "Properties", &MultiLineItem::PastePropertiesFromSlot},
};

// A value verb matches on the verb alone, and the whole argument text goes to the handler, which
// parses it itself.
const MultiLineItem::ValueVerb MultiLineItem::kValueVerbs[] = {
    {"AddMeshPoint", &MultiLineItem::AddMeshPointAt},
    {"SelectMeshPoint", &MultiLineItem::SelectMeshPointAt},
    {"MoveMeshPoint", &MultiLineItem::MoveMeshPointTo},
    {"Scale", &MultiLineItem::ScaleWithDisplacement},
    {"SetTexture", &MultiLineItem::SetLinkedTexture},
    {"Beautify", &MultiLineItem::BeautifyByLabel},
    {"LoadMap", &MultiLineItem::LoadMapFrom},
    {"LocalMirror", &MultiLineItem::SetLocalMirror},
    {"SetTMF", &MultiLineItem::SetRenderFlagBit},
    {"Symmetrical", &MultiLineItem::SetSymmetrical},
    {"SetKelpaDisplacement", &MultiLineItem::SetDisplacementFrom},
    {"SetKelpaResolution", &MultiLineItem::SetResolutionFrom},
    {"SetOPF", &MultiLineItem::SetPropertyFrom},
};

void MultiLineItem::HandleCommand(const std::string& verb, const std::string& arguments) {
  // Every command flags the scene for redraw, even one that ends up in the base handler.
  AddRedrawFlags(redraw::kScene);
  // The action table is searched first and the first match returns. "Paste" with an argument other
  // than Material or Properties finds no action entry, no value entry either, and so goes on to
  // EditItem.
  for (const ActionVerb& action : kActionVerbs) {
    if (verb != action.verb || arguments != action.argument) continue;
    (this->*action.run)();
    return;
  }
  for (const ValueVerb& setting : kValueVerbs) {
    if (verb != setting.verb) continue;
    (this->*setting.set)(arguments);
    return;
  }
  // Verbs not listed here reach the common item handling, as do action verbs with an unlisted
  // argument.
  EditItem::HandleCommand(verb, arguments);
}

void MultiLineItem::AddScratchCurve() {
  AddCurve(CurrentScene().GetScratchCurve());
  // AddCurve leaves the selection as it was when it adds a lathe rib. Clearing it here means every
  // scratch curve added this way ends with no curve selected.
  selected_ = -1;
}

void MultiLineItem::DeleteSelectedMeshPoint() {
  if (!meshPoints_) return;
  meshPoints_->DeleteMeshPoint();
  MeshPointsChanged();
}

void MultiLineItem::DeselectMeshPoint() {
  if (meshPoints_) meshPoints_->Deselect();
}

// Transform moves the saved vertices as well as the current ones. So when the item is not marked
// changed, this Rebuild restores the moved shape rather than the old one.
void MultiLineItem::UpdateAfterTransform() {
  Rebuild();
  RequestRender();
}

// Appends an unmirrored copy of the selected record and selects the copy.
void MultiLineItem::CloneSelectedCurve() {
  if (selected_ == -1) return;
  records_.push_back(std::make_unique<EditCurve>(*records_[static_cast<size_t>(selected_)]));
  selected_ = static_cast<int>(records_.size()) - 1;
  ChangedAndRebuilt();
}

void MultiLineItem::PasteMaterialFromSlot() { PasteFromSlotObject(true); }

void MultiLineItem::PastePropertiesFromSlot() { PasteFromSlotObject(false); }

// Nothing happens when there is no slot object, when it has no mesh, or when its mesh is this
// item's own surface.
void MultiLineItem::PasteFromSlotObject(bool material) {
  EditItem* source = CurrentScene().FirstSlotObject();
  SurfaceObject* from = source ? source->GetMesh() : nullptr;
  SurfaceObject& surface = CurrentSurface();
  if (!from || from == &surface) return;
  if (material)
    surface.PasteMaterial(*from);
  else
    surface.CopyProperties(*from);
  // Rebuild rather than ChangedAndRebuilt: the item's changed mark is left as it is.
  Rebuild();
  AddRedrawFlags(redraw::kScene | redraw::kPanels);
}

void MultiLineItem::AddMeshPointAt(const std::string& uv) {
  const auto [u, v] = ParseFloatPair(uv);
  // The mesh points are created by the first add. MeshPointsChanged then triangulates them against
  // the current surface.
  if (!meshPoints_) meshPoints_ = std::make_unique<MeshPoints>();
  meshPoints_->AddMeshPoint(u, v);
  MeshPointsChanged();
}

void MultiLineItem::SelectMeshPointAt(const std::string& uv) {
  const auto [u, v] = ParseFloatPair(uv);
  // Selecting does not retriangulate and does nothing when there are no mesh points yet.
  if (meshPoints_) meshPoints_->SelectMeshPoint(u, v);
}

void MultiLineItem::MoveMeshPointTo(const std::string& uv) {
  if (!meshPoints_) return;
  const auto [u, v] = ParseFloatPair(uv);
  meshPoints_->MoveMeshPoint(u, v);
  MeshPointsChanged();
}

void MultiLineItem::ScaleWithDisplacement(const std::string& factorText) {
  const float factor = ParseFloat(factorText);
  SurfaceObject& surface = CurrentSurface();
  // Property 0 is the value SetDisplacement sets. It and property 12 are scaled before the base
  // handler scales the item, so a factor of 2 doubles both.
  surface.SetProperty(0, surface.GetProperty(0) * factor);
  surface.SetProperty(12, surface.GetProperty(12) * factor);
  EditItem::HandleCommand("Scale", factorText);
}

void MultiLineItem::SetLinkedTexture(const std::string& kindAndIndex) {
  const auto [kind, index] = ParseIntPair(kindAndIndex);
  // Nine slots, one per map kind; an index outside the texture table (such as -1) names no texture.
  if (kind < 0 || kind >= TextureSlots::kSlotCount || index < 0 || index >= TextureNames::kCapacity) return;
  TextureSlots slots;
  GetLinkedTextureSlots(slots);
  slots.SetTexture(kind, index);
  SetLinkedTextureSlots(slots, true);
}

void MultiLineItem::BeautifyByLabel(const std::string& label) {
  // A label BeautifyKindFromLabel does not recognise does nothing.
  if (const auto kind = BeautifyKindFromLabel(label)) BeautifyAs(static_cast<int>(*kind));
}

void MultiLineItem::LoadMapFrom(const std::string& kindAndPath) {
  const MapFileArgument map = ParseMapFileArgument(kindAndPath);
  // Loads the texture without a rebuild or a change mark.
  CurrentSurface().LoadTexture(map.kind, map.path);
}

void MultiLineItem::SetLocalMirror(const std::string& on) {
  // The flag set here is the one LatheItem::RebuildSurface reads through HasFlag2 to add mirrored
  // ribs, which is why the surface is rebuilt.
  SetFlag2(ParseBool(on));
  ChangedAndRebuilt();
}

void MultiLineItem::SetRenderFlagBit(const std::string& bitAndOn) {
  const auto [bit, on] = ParseIntPair(bitAndOn);
  // The bit number is masked to 0–31 so the shift is always defined. A bit of 33 sets or clears
  // bit 1.
  const uint32_t mask = 1u << (static_cast<uint32_t>(bit) & 31);
  SurfaceObject& surface = CurrentSurface();
  const uint32_t flags = surface.GetRenderFlags();
  // Any nonzero second value sets the bit, and zero clears it.
  surface.SetRenderFlags(on ? flags | mask : flags & ~mask);
  AddRedrawFlags(redraw::kScene | redraw::kPanels);
}

// The flag set here is the one Render reads through HasFlag1 to draw the mirrored half. That
// happens at draw time, so no rebuild is needed.
void MultiLineItem::SetSymmetrical(const std::string& on) { SetFlag1(ParseBool(on)); }

void MultiLineItem::SetDisplacementFrom(const std::string& value) {
  SetDisplacement(ParseFloat(value));
  AddRedrawFlags(redraw::kPanels);
}

void MultiLineItem::SetResolutionFrom(const std::string& value) {
  SetResolutionSlider(ParseFloat(value));
  AddRedrawFlags(redraw::kPanels);
}

void MultiLineItem::SetPropertyFrom(const std::string& indexAndValue) {
  const auto [n, value] = ParseUIntFloat(indexAndValue);
  // n is parsed unsigned, so only indices 0 to 12 get through.
  if (n > 12) return;
  CurrentSurface().SetProperty(static_cast<int>(n), value);
  AddRedrawFlags(redraw::kScene | redraw::kPanels);
  // Only properties 0, 1 and 12 change the built surface: Rebuild reads property 1 as the
  // smoothing threshold, and the other two are the ones Scale multiplies. Other indices only
  // redraw.
  if (n == 0 || n == 1 || n == 12) Rebuild();
}
