// A surface item's storage: the chunked and flat forms, copies and the caption.
#include "modelling/surface_items/multi_line_item.h"

#include "platform/chunks/archive.h"
#include "platform/files/archive_error.h"

MultiLineItem::MultiLineItem(std::unique_ptr<SurfaceObject> surface) : surface_(std::move(surface)) {}

MultiLineItem::~MultiLineItem() = default;

// The body holds only the flags word; the surface, records, link and mesh points go out as
// children through WriteChildren.
void MultiLineItem::Save(File& file) const {
  Archive ar(file, Archive::Mode::Store);
  WriteFlags(ar);
  ar.Close();
}

void MultiLineItem::Load(File& file) {
  Archive ar(file, Archive::Mode::Load);
  ReadFlags(ar);
  // Setting the count to 0, instead of leaving it empty, makes QueryById read the stored records
  // into the existing ones from index 0 rather than append.
  recordsRead_ = 0;
}

void MultiLineItem::WriteChildren(File& file) const {
  WriteChunk(*surface_, file);
  for (const auto& record : records_) WriteChunk(*record, file);
  WriteChunk(Link(), file);
  // Mesh points are written only when the item has them, so QueryById makes them only when a
  // stored form holds them.
  if (meshPoints_) WriteChunk(*meshPoints_, file);
}

StreamItem* MultiLineItem::QueryById(uint32_t id) {
  if (id == SceneObject::kClassId) return surface_.get();
  if (id == ItemLinkPart::kClassId) return &Link();
  if (id == MeshPoints::kClassId) {
    // Each mesh-point chunk replaces any points held before; they stay flagged untriangulated
    // until a surface exists to triangulate them on.
    meshPoints_ = std::make_unique<MeshPoints>();
    meshPointsUntriangulated_ = true;
    return meshPoints_.get();
  }
  if (id == item_class::kEditCurve) {
    // A stored form read into a live item (an undo) is read into its existing records, in order.
    const size_t index = recordsRead_ ? (*recordsRead_)++ : records_.size();
    if (index < records_.size()) return records_[index].get();
    records_.push_back(std::make_unique<EditCurve>());
    return records_.back().get();
  }
  return nullptr;
}

bool MultiLineItem::FinishLoad() {
  if (recordsRead_) {
    // Records the stored form does not have go.
    records_.resize(*recordsRead_);
    if (selected_ >= static_cast<int>(records_.size())) selected_ = -1;
    recordsRead_.reset();
  }
  DeferRebuild();
  return true;
}

void MultiLineItem::WriteDocument(Archive& ar) const {
  ar.WriteU32(static_cast<uint32_t>(records_.size()));
  // The kFlat flags are set before WriteFlags, so the written flags word announces the textures,
  // properties and name that follow.
  MarkStoredParts(item_flags::kFlatTextures | item_flags::kFlatProperties | item_flags::kFlatName);
  WriteFlags(ar);
  surface_->WriteTextures(ar);
  surface_->WriteProperties(ar);
  surface_->WriteName(ar);
  for (const auto& record : records_) record->Write(ar);
}

void MultiLineItem::ReadDocument(Archive& ar) {
  DeselectCurve();
  SetChanged(true);
  const uint32_t count = ar.ReadU32();
  // Every record is at least its tag, its 17-byte head and a point count.
  ar.ExpectAvailable(count, 8 + 17 + 4, "curve records");
  ReadFlags(ar);
  // Writers put the surface's chunks in either of two orders: each is read by its tag.
  while (surface_->ReadFlatChunk(ar)) {
  }
  for (uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<EditCurve> curve = EditCurve::ReadFlatRecord(ar);
    if (!curve)
      throw ArchiveError(ArchiveError::Kind::BadFormat,
                         GetTypeName() + " curve record " + std::to_string(i) + " is not an edit curve");
    records_.push_back(std::move(curve));
  }
  DeferRebuild();
}

void MultiLineItem::CopyFrom(const EditItem& other) {
  const auto* source = dynamic_cast<const MultiLineItem*>(&other);
  // A source that is not a MultiLineItem, or the item itself, leaves everything unchanged.
  if (!source || source == this) return;
  spare_ = source->spare_;
  records_.clear();
  // Every record is copied into a new object, so the two items share no record.
  for (const auto& record : source->records_) records_.push_back(std::make_unique<EditCurve>(*record));
  selected_ = source->selected_;
  paint_.Clear();
  meshPoints_.reset();
  meshPointsUntriangulated_ = false;
  if (source->meshPoints_ && !records_.empty()) {
    meshPoints_ = std::make_unique<MeshPoints>(source->meshPoints_->Points());
    // CurrentSurface runs any owed rebuild first, so the points are triangulated on the
    // regenerated surface.
    meshPoints_->Triangulate(CurrentSurface());
  }
  CopyBase(other);
  SetChanged(true);
}

std::string MultiLineItem::GetCaption() const {
  static constexpr const char* kSketchCaptions[] = {"Sketch on Image Map", "Sketch on Kelpa Map", "Sketch on Bump Map"};
  // The selected curve's caption comes before the sketching one. Active() indexes the three map
  // captions, so it must be 0 to 2.
  if (selected_ != -1) return records_[static_cast<size_t>(selected_)]->GetCaption();
  if (paint_.Painting()) return kSketchCaptions[paint_.Active()];
  return "Edit " + GetTypeName();
}
