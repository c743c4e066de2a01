// Storage of an item's link numbers.
#include "modelling/objects/item_link_part.h"

#include "platform/chunks/archive.h"

void ItemLinkPart::Save(File& file) const {
  Archive ar(file, Archive::Mode::Store);
  ar.WriteI32(parent_);
  ar.WriteI32(value_);
  ar.Close();
}

void ItemLinkPart::Load(File& file) {
  Archive ar(file, Archive::Mode::Load);
  // Both values are read before either field is set, so a short body that throws leaves parent_
  // and value_ as they were.
  const int32_t parent = ar.ReadI32();
  const int32_t value = ar.ReadI32();
  parent_ = parent;
  value_ = value;
}
