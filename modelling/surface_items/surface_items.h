// The curve-driven surface items: lathes, lines (tubes) and lofts.
#pragma once

#include "modelling/surface_items/multi_line_item.h"
#include "modelling/surfaces/surfaces.h"

// Marks the constructor used while an older flat document is read: it does not advance the counts
// that default names are made from.
struct FromFlatDocument {};

// A surface of revolution about a drawn profile, or spanned between ribs around an axis.
class LatheItem : public MultiLineItem {
 public:
  // Named "Lathe" and the count of lathes made since start-up.
  LatheItem();
  explicit LatheItem(FromFlatDocument);

  uint32_t GetClassId() const override { return item_class::kLathe; }
  std::string_view GetClassTag() const override { return "EDTLATHE"; }
  std::string GetTypeName() const override { return "Lathe"; }
  bool DrawsAxis() const override { return true; }
  std::unique_ptr<EditItem> Clone() const override;
  // The ribs (plus their mirror images with local mirroring) give the lathe surface.
  void RebuildSurface() override;

 private:
  LatheSurface& Lathe() { return static_cast<LatheSurface&>(*GetMesh()); }
};

// A tube along its first curve; the second and third give the radius at the start and at the end.
class LineItem : public MultiLineItem {
 public:
  LineItem();
  explicit LineItem(FromFlatDocument);

  uint32_t GetClassId() const override { return item_class::kLine; }
  std::string_view GetClassTag() const override { return "EDITLINE"; }
  std::string GetTypeName() const override { return "Line"; }
  bool DrawsAxis() const override { return false; }
  std::unique_ptr<EditItem> Clone() const override;
  void RebuildSurface() override;
};

// Section curve 1 blended into section curve 2 along path curve 0.
class LoftItem : public MultiLineItem {
 public:
  LoftItem();
  explicit LoftItem(FromFlatDocument);

  uint32_t GetClassId() const override { return item_class::kLoft; }
  std::string_view GetClassTag() const override { return "EDITLOFT"; }
  std::string GetTypeName() const override { return "Loft"; }
  bool DrawsAxis() const override { return false; }
  std::unique_ptr<EditItem> Clone() const override;
  // With one curve, a short segment at its start is the first section and the curve moved by its
  // chord the second; with two, the second curve is the first section.
  void RebuildSurface() override;
};
