// Groups: edit items without geometry that other items hang under in the group tree.
#pragma once

#include <optional>
#include <string>

#include "modelling/objects/edit_item.h"

// A plain named group; members name its item number as their parent.
class HelperGroup : public EditItem {
 public:
  // Named "Group" and the count of groups made since start-up (merge groups included).
  HelperGroup();

  uint32_t GetClassId() const override { return item_class::kHelperGroup; }
  std::string_view GetClassTag() const override { return "HELPRGRP"; }
  std::string GetCaption() const override { return "Group"; }

  // Body: the flags word with item_flags::kFlatName set (it stays set), then the name.
  void Save(File& file) const override;
  void Load(File& file) override;
  // The link part is the one child.
  void WriteChildren(File& file) const override;
  StreamItem* QueryById(uint32_t id) override;
  // The flat format carries the tag alone.
  void WriteDocument(Archive&) const override {}
  void ReadDocument(Archive&) override {}

  void CopyFrom(const EditItem& other) override;
  std::unique_ptr<EditItem> Clone() const override;
  void SetName(const std::string& name) override { name_ = name; }
  std::string GetName() const override;

  // A selected group keeps its bounds around its members as they change.
  void DrawCurves(const CurveDrawContext& context) override;
  PickHit IntersectRay(const Ray&) const override { return {}; }
  // Empty, then grown by the bounds of every item under this group.
  void UpdateBounds() override;

 private:
  // The default name is made only when asked for: reading a document puts each group's stored name
  // in its place, and a document may hold a great many groups.
  int made_;
  std::optional<std::string> name_;
};

// A group whose members the quad-mesh tools blend together.
class MergeGroup : public HelperGroup {
 public:
  // Named "Merge Group" and the count of merge groups made since start-up.
  MergeGroup();

  uint32_t GetClassId() const override { return item_class::kMergeGroup; }
  std::string_view GetClassTag() const override { return "EDTCTMSH"; }
  std::string GetCaption() const override { return "Merge"; }
  std::unique_ptr<EditItem> Clone() const override;
};
