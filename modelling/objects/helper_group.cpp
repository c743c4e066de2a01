// Helper and merge groups: naming, storage and bounds over their members.
#include "modelling/objects/helper_group.h"

#include "modelling/curves/curve_draw_context.h"
#include "modelling/objects/default_names.h"
#include "modelling/objects/scene_items.h"
#include "platform/chunks/archive.h"

// The count comes from CountNewItem at construction, but the name string is built only in GetName,
// and only while no name is set.
HelperGroup::HelperGroup() : made_(CountNewItem(NamedKind::Group)) {}

std::string HelperGroup::GetName() const {
  // With no stored name, the result is the group word followed by made_: a group made with count 3
  // reads as that word then "3".
  return name_ ? *name_ : std::string(DefaultNameWord(NamedKind::Group)) + std::to_string(made_);
}

// The name is set here at once, so a merge group's GetName never falls back to the HelperGroup
// default, though the base constructor still takes a group count.
MergeGroup::MergeGroup() { SetName(NextDefaultName(NamedKind::MergeGroup)); }

void HelperGroup::Save(File& file) const {
  MarkStoredParts(item_flags::kFlatName);
  Archive ar(file, Archive::Mode::Store);
  WriteFlags(ar);
  ar.WriteString(GetName());
  ar.Close();
}

void HelperGroup::Load(File& file) {
  Archive ar(file, Archive::Mode::Load);
  ReadFlags(ar);
  if (TestFlag(item_flags::kFlatName)) name_ = ar.ReadString();
}

void HelperGroup::WriteChildren(File& file) const { WriteChunk(Link(), file); }

StreamItem* HelperGroup::QueryById(uint32_t id) { return id == ItemLinkPart::kClassId ? &Link() : nullptr; }

void HelperGroup::CopyFrom(const EditItem& other) {
  // For an item with no stored name, GetName gives its default name, so the copy keeps the name
  // the source shows rather than one from its own count.
  name_ = other.GetName();
  CopyBase(other);
}

std::unique_ptr<EditItem> HelperGroup::Clone() const {
  auto copy = std::make_unique<HelperGroup>();
  copy->CopyFrom(*this);
  return copy;
}

std::unique_ptr<EditItem> MergeGroup::Clone() const {
  // Copied like a helper group, so undo and paste keep the name and the links.
  auto copy = std::make_unique<MergeGroup>();
  copy->CopyFrom(*this);
  return copy;
}

void HelperGroup::UpdateBounds() {
  EmptyBounds();
  Vec3 lo = BoundsMin(), hi = BoundsMax();
  CurrentScene().GrowBoundsUnder(this, lo, hi);
  GrowBounds(lo, hi);
}

void HelperGroup::DrawCurves(const CurveDrawContext& context) {
  if (context.scene.IsSelection(this)) UpdateBounds();
}
