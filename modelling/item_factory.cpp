// Makes items from the class ids and tags stored in documents; the one place that knows every item class.
#include <array>
#include <cstddef>
#include <string_view>

#include "modelling/objects/edit_curve.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/helper_group.h"
#include "modelling/qmesh/edit_mesh.h"
#include "modelling/qmesh/qmesh.h"
#include "modelling/surface_items/surface_items.h"
#include "platform/chunks/archive.h"

// A stored class id gives a fresh default-constructed item. An unknown id gives nullptr, which
// callers must check.
std::unique_ptr<EditItem> EditItem::CreateByType(uint32_t class_id) {
  switch (class_id) {
    case item_class::kLathe:
      return std::make_unique<LatheItem>();
    case item_class::kLine:
      return std::make_unique<LineItem>();
    case item_class::kLoft:
      return std::make_unique<LoftItem>();
    case item_class::kEditCurve:
      return std::make_unique<EditCurve>();
    case item_class::kMergeGroup:
      return std::make_unique<MergeGroup>();
    case item_class::kHelperGroup:
      return std::make_unique<HelperGroup>();
    case item_class::kEditMesh:
      return std::make_unique<EditMesh>();
    case item_class::kQMesh:
      return std::make_unique<QMesh>();
    default:
      return nullptr;
  }
}

EditItem::FlatResult EditItem::ReadFromArchive(Archive& ar) {
  std::array<std::byte, 8> bytes{};
  ar.ReadBytes(bytes);
  // The tag is exactly the 8 bytes read, with no terminator, and is compared as an 8-character
  // string.
  const std::string_view tag(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  FlatResult result;
  if (tag == "EDTCURVE") {
    result.item = std::make_unique<EditCurve>();
  } else if (tag == "EDTLATHE") {
    // Three classes are built with their flat-document constructor, while EditCurve is built by
    // default.
    result.item = std::make_unique<LatheItem>(FromFlatDocument{});
  } else if (tag == "EDITLINE") {
    result.item = std::make_unique<LineItem>(FromFlatDocument{});
  } else if (tag == "EDITLOFT") {
    result.item = std::make_unique<LoftItem>(FromFlatDocument{});
  } else if (tag == "HELPRGRP" || tag == "EDTCTMSH" || tag == "EDITMESH" || tag == "EDITQMES") {
    result.status = FlatRead::Skipped;
    return result;
  } else {
    // For an unknown tag the result is returned as default-constructed.
    return result;
  }
  // The item reads its own body, straight after the tag.
  result.item->ReadDocument(ar);
  result.status = FlatRead::Item;
  return result;
}
