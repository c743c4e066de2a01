// The edit-item base: flags, link numbers, bounds, the common verbs and the item factories.
#include "modelling/objects/edit_item.h"

#include <array>
#include <cstring>

#include "core/command_text.h"
#include "core/redraw.h"
#include "modelling/objects/scene_items.h"
#include "modelling/surfaces/surface_object.h"
#include "platform/chunks/archive.h"
#include "platform/math/vector.h"

// Gives every edit item its shared behaviour: copying, flag and layer bits, bounds kept as a
// minimum and maximum corner, the flat-format tag writer and the common verbs, with do-nothing
// defaults for the many virtuals that item classes override. Chunked reading reaches a child
// through CreateChild, which only asks QueryById, so an item names its children there alone.
// HandleCommand hands Move, Rotate, Scale, SetLayer and SetHide to the current scene's selection
// calls, while SetName, SetMaterialName and ClosedGroup act on this item.
EditItem::EditItem() = default;

// groupNode_ is not copied, so a copy starts with hint -1, and face_ is built around the copy
// itself.
EditItem::EditItem(const EditItem& other)
    : StreamItem(other),
      hidden_(other.hidden_),
      flags_(other.flags_),
      link_(other.link_),
      boundsMin_(other.boundsMin_),
      boundsMax_(other.boundsMax_),
      changed_(other.changed_) {}

EditItem::~EditItem() = default;

StreamItem* EditItem::CreateChild(uint32_t tag, uint32_t) { return QueryById(tag); }

StreamItem* EditItem::QueryById(uint32_t) { return nullptr; }

void EditItem::Write(Archive& ar) const {
  const std::string_view tag = GetClassTag();
  std::array<std::byte, 8> bytes{};
  // At most 8 tag bytes are copied; a shorter tag is padded with zero bytes and a longer one is
  // cut to 8.
  std::memcpy(bytes.data(), tag.data(), std::min(tag.size(), bytes.size()));
  ar.WriteBytes(bytes);
  WriteDocument(ar);
}

void EditItem::CopyBase(const EditItem& other) {
  flags_ = other.flags_;
  link_.SetLink(other.link_.GetLink());
  link_.SetValue(other.link_.GetValue());
}

void EditItem::CopyFrom(const EditItem&) {}
void EditItem::SetName(const std::string&) {}
void EditItem::SetMaterialName(const std::string&) {}
void EditItem::Transform(const platform::Matrix&, const platform::Matrix*) {}
bool EditItem::PickCurve(const Ray&) { return false; }
bool EditItem::EvaluateSurface(float, float, Vec3&, Vec3&) const { return false; }
MeshArrays EditItem::GetMeshArrays(int, bool) const { return {}; }
void EditItem::BeautifyAs(int) {}

void EditItem::SetFlag(uint32_t bits, bool on) {
  if (on)
    flags_ |= bits;
  else
    flags_ &= ~bits;
}

// Clears bits 16-23 and puts the low byte of n there: n = 0x1234 stores 0x34, so GetLayer answers
// 0x34.
void EditItem::SetLayer(uint32_t n) { flags_ = (flags_ & ~item_flags::kLayerMask) | ((n & 0xFF) << 16); }

bool EditItem::HasBounds() const {
  EnsureCurrent();
  // Empty bounds have a minimum of 1e14 above a maximum of -1e14 and answer false; a single grown
  // point gives a minimum equal to the maximum and answers true.
  return boundsMin_.x <= boundsMax_.x && boundsMin_.y <= boundsMax_.y && boundsMin_.z <= boundsMax_.z;
}

void EditItem::EmptyBounds() {
  boundsMin_ = {kNoHit, kNoHit, kNoHit};
  boundsMax_ = {-kNoHit, -kNoHit, -kNoHit};
}

void EditItem::GrowBounds(const Vec3& lo, const Vec3& hi) {
  boundsMin_ = platform::Minimize(boundsMin_, lo);
  boundsMax_ = platform::Maximize(boundsMax_, hi);
}

void EditItem::UpdateBounds() { EmptyBounds(); }

bool EditItem::IsSelected() const { return CurrentScene().IsSelection(this); }

bool EditItem::IsInSelectedGroup() const { return CurrentScene().IsInSelectedGroup(this); }

void EditItem::WriteFlags(Archive& ar) const { ar.WriteU32(flags_); }

void EditItem::ReadFlags(Archive& ar) {
  flags_ = ar.ReadU32();
  // Marks are the scene's working state; stored ones would make the next delete or merge misfire.
  ClearSceneMarks();
}

void EditItem::HandleCommand(const std::string& verb, const std::string& arguments) {
  SceneItems& scene = CurrentScene();
  AddRedrawFlags(redraw::kScene);
  if (verb == "Move" || verb == "Rotate" || verb == "Scale") {
    scene.TransformSelectionByVerb(verb, arguments);
  } else if (verb == "SetName") {
    SetName(arguments);
    AddRedrawFlags(redraw::kPanels);
  } else if (verb == "SetMaterialName") {
    SetMaterialName(arguments);
    AddRedrawFlags(redraw::kPanels);
  } else if (verb == "SetLayer") {
    scene.UpdateSelectionObjects(ParseUInt(arguments));
  } else if (verb == "SetHide") {
    scene.FlagSelectionObjects(ParseBool(arguments));
    AddRedrawFlags(redraw::kScene | redraw::kPanels);
  } else if (verb == "ClosedGroup") {
    SetFlag(item_flags::kClosedGroup, ParseBool(arguments));
    AddRedrawFlags(redraw::kPanels);
    scene.RebuildGroupTree();
  }
}
