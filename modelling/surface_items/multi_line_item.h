// The base of items that generate a surface from curves: the curve records, the selected curve, the
// surface member, storage, rebuilding and the "MiscMultiLine" verbs.
// An item read from a document defers its first rebuild until something needs the surface, so opening
// a document only reads it; every use of the surface's geometry goes through CurrentSurface(), which
// runs the owed rebuild first, so nothing can tell a deferred rebuild from one made while reading.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modelling/meshpoints/mesh_points.h"
#include "modelling/objects/edit_curve.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"
#include "modelling/painting/item_paint_images.h"
#include "modelling/surfaces/surface_object.h"

class MultiLineItem : public EditItem {
 public:
  ~MultiLineItem() override;

  std::string GetCommandName() const override { return "MiscMultiLine"; }
  // "Lathe", "Line", "Loft".
  virtual std::string GetTypeName() const = 0;
  // Regenerates the surface from the curve records.
  virtual void RebuildSurface() = 0;
  // Whether the surface's axis curve is drawn with the item.
  virtual bool DrawsAxis() const = 0;

  // Body: the flags word. Children: the surface, every curve record, the link part. Reading into an item
  // that has records reads into them in order and drops the ones left over, so the item ends exactly as
  // stored while a record held as listener stays the same object.
  void Save(File& file) const override;
  void Load(File& file) override;
  void WriteChildren(File& file) const override;
  StreamItem* QueryById(uint32_t id) override;
  // Defers the rebuild (see the top of this file).
  bool FinishLoad() override;
  // Flat format: record count, flags (with the kFlat... item flags set for good), the surface's textures,
  // properties and name (read by their tags, in any order), then every record with its tag. Records must be edit
  // curves: anything else ends the read (ArchiveError), as its body cannot be skipped. Reading defers the rebuild.
  void WriteDocument(Archive& ar) const override;
  void ReadDocument(Archive& ar) override;

  void CopyFrom(const EditItem& other) override;
  bool HasSurface() const override { return true; }
  SurfaceObject* GetMesh() override { return &CurrentSurface(); }
  const SurfaceObject& Surface() const { return CurrentSurface(); }
  std::string GetName() const override { return surface_->GetName(); }
  void SetName(const std::string& name) override { surface_->SetName(name); }
  std::string GetMaterialName() const override { return surface_->GetSecondName(); }
  void SetMaterialName(const std::string& name) override { surface_->SetSecondName(name); }
  std::string GetCaption() const override;

  // Its records (all of them while the context shows every curve), the selection's records and axis, and
  // the stroke mapped onto the surface while it is drawn on a map.
  void DrawCurves(const CurveDrawContext& context) override;
  // Picked by its curves only, never by its surface.
  PickHit IntersectRay(const Ray& ray) const override;
  // The record nearest the ray within 0.1 becomes the selected curve (none when none is); true when
  // the selection changed.
  bool PickCurve(const Ray& ray) override;
  void UpdateBounds() override;
  void Transform(const platform::Matrix& m, const platform::Matrix* direction) override;
  bool EvaluateSurface(float u, float v, Vec3& point, Vec3& normal) const override;
  // Regenerates when changed (else restores the undisplaced vertices), smooths, recomputes normals and
  // bounds; then the mesh points follow the surface. The title shows the triangle count and the time each
  // step took.
  void Rebuild() override;
  // In mesh-point mode and the pass of the surface's blend mode, the mesh points (with their overlay when
  // current); otherwise the surface.
  void Render(platform::Device& device, const ObjectPass& pass, bool current) override;
  void Refresh() override { Rebuild(); }
  void FollowShapingMap() override;
  void EnsureCurrent() const override;
  // True from reading the item until its surface is first needed.
  bool IsRebuildDeferred() const { return rebuildDeferred_; }
  bool IsEmpty() const override;

  // Curve records.
  int GetCurveCount() const { return static_cast<int>(records_.size()); }
  // A record handed out for change: the owed rebuild runs first, so it builds from the records as read.
  EditCurve& GetRecord(int i) {
    EnsureCurrent();
    return *records_[static_cast<size_t>(i)];
  }
  const EditCurve& GetRecord(int i) const { return *records_[static_cast<size_t>(i)]; }
  int GetSelectedCurveIndex() const { return selected_; }
  bool HasSelectedCurve() const override { return selected_ != -1; }
  EditItem* GetSelectedCurve() override;
  void DeselectCurve() override;
  // True when no record is left.
  bool DeleteSelectedCurve() override;
  void SmoothSelectedCurve() override;
  // The selected record's own operation, which an edit curve does not have: only the views are marked.
  void RedrawSelectedCurve() override;
  void BeautifyAs(int kind) override;
  // Fits the selected curve; the surface takes the shape's name when it had none or a fitted one.
  std::string Beautify() override;
  // While sketching on a map: saves the image and, once saved, stops painting; false. Otherwise the
  // selected curve is deselected (false), or nothing was selected below the item (true).
  bool CancelSubSelection() override;
  // Sketching on a map (see EditItem).
  void CreatePaintImage(int index) override;
  [[nodiscard]] bool SavePaintImage() override;
  void ReleasePaintImage() override;
  PaintImage* GetActivePaintImage(int* index = nullptr) override;
  void ChoosePaintColour() override;
  void SetPaintPixels(std::span<const std::byte> pixels) override;
  void BakeLighting(EditItem& other) override;
  bool IsPainting() const { return paint_.Painting(); }
  // Adds a stroke: a record of its own, or, for a lathe that has ribs, a new rib at the axis' depth.
  void AddCurve(const EditCurve& stroke);
  // Appends a mirrored copy of the selected record and selects it.
  void MirrorCurve();

  // Surface settings: stored values are read as they are; changes go through the current surface.
  void SetTextureMapFlags(uint32_t flags) override { CurrentSurface().SetRenderFlags(flags); }
  uint32_t GetTextureMapFlags() const override { return surface_->GetRenderFlags(); }
  // Property 0 ("Kelpa Displacement"), then a rebuild.
  void SetDisplacement(float value) override;
  float GetDisplacement() const override { return surface_->GetProperty(object_property::kKelpaDisplacement); }
  void SetSmoothing(float value) override;
  float GetSmoothing() const override { return surface_->GetProperty(object_property::kSmoothIntensity); }
  void SetResolutionSlider(float value) override;
  float GetResolutionSlider() const override { return surface_->GetResolutionSlider(); }
  bool HasDisplacementMap() const override { return surface_->GetPassCount() != 0; }
  // Pass count 0 becomes 1 and a resolution of exactly 32 becomes 96; then rebuilt.
  void EnableDisplacementMap() override;
  std::optional<std::string> ChooseTexture(int kind) override { return CurrentSurface().ChooseTexture(kind); }
  std::optional<platform::RgbColour> ChooseColour(int index) override { return CurrentSurface().ChooseColour(index); }
  void RestoreDefaultTextures() override;
  // The linked object's slots (the surface's own when its material name links to no other object).
  bool GetLinkedTextureSlots(TextureSlots& out) const override;
  // The linked object takes the slots; with `rebuild` this item regenerates and the linked object's
  // owner shows its changed maps.
  void SetLinkedTextureSlots(const TextureSlots& slots, bool rebuild) override;
  // The object the surface is drawn with: its linked object in the current scene, looked up at each use.
  SceneObject& LinkedObject() const { return LinkedObjectOf(static_cast<SceneObject&>(CurrentSurface())); }
  // The mesh points' geometry in mesh-point mode, else the surface's.
  int GetTriangleCount() const override;
  int GetFaceCount() const override;
  int GetVertexCount() const override;
  MeshArrays GetMeshArrays(int index_base, bool mirrored) const override;

  // Mesh points: made by the first "AddMeshPoint"; shown instead of the surface while the surface's
  // RenderFlag::ShowMeshPoints is set.
  const MeshPoints* GetMeshPoints() const { return meshPoints_.get(); }
  bool IsMeshPointMode() const;
  void RelaxMeshPoints() override;

  // "MiscMultiLine" verbs; others go to the common item verbs.
  void HandleCommand(const std::string& verb, const std::string& arguments) override;

 protected:
  explicit MultiLineItem(std::unique_ptr<SurfaceObject> surface);
  // The records' curves of at least two points, in record order.
  std::vector<Curve> UsableCurves() const;
  // The plane of local mirroring from records 0 and 1: normal and point.
  void MirrorPlane(Vec3& normal, Vec3& point) const;
  void ChangedAndRebuilt();
  // The surface, after the rebuild a read deferred. Only storage, names and reading stored settings
  // may use the member directly.
  SurfaceObject& CurrentSurface() const;
  // "   Num Tris: " with the surface's count and the rebuild's status, held against later status titles.
  void ShowTriangleCount(const std::string& status) const;

 private:
  // Marks the surface for regeneration at its first use.
  void DeferRebuild();
  void DrawMapped(const CurveDrawContext& context) const;
  static constexpr int kTitleHold = 100;
  // After a change of the points: triangulated again on the surface, and shown.
  void MeshPointsChanged();

  // The verbs that name what to do in their argument ("Curve:New"), and the verbs that take a value.
  struct ActionVerb {
    std::string_view verb;
    std::string_view argument;
    void (MultiLineItem::*run)();
  };
  struct ValueVerb {
    std::string_view verb;
    void (MultiLineItem::*set)(const std::string& value);
  };
  static const ActionVerb kActionVerbs[];
  static const ValueVerb kValueVerbs[];
  // "Curve:New": the scene's stroke becomes a record (see AddCurve), and no record is selected.
  void AddScratchCurve();
  void DeleteSelectedMeshPoint();
  void DeselectMeshPoint();
  // "Trans:Update": rebuilt after a transform, and a frame asked for.
  void UpdateAfterTransform();
  // Appends a copy of the selected record and selects it.
  void CloneSelectedCurve();
  // "Paste:Material" and "Paste:Properties": the surface takes them from the first slot object.
  void PasteMaterialFromSlot();
  void PastePropertiesFromSlot();
  void PasteFromSlotObject(bool material);
  // Mesh points at "u,v"; the first one added makes the mesh points.
  void AddMeshPointAt(const std::string& uv);
  void SelectMeshPointAt(const std::string& uv);
  void MoveMeshPointTo(const std::string& uv);
  // "Scale": the displacement (properties 0 and 12) scales with the item, which the common verb scales.
  void ScaleWithDisplacement(const std::string& factorText);
  // "SetTexture:kind,index" in the linked object's slots.
  void SetLinkedTexture(const std::string& kindAndIndex);
  void BeautifyByLabel(const std::string& label);
  void LoadMapFrom(const std::string& kindAndPath);
  void SetLocalMirror(const std::string& on);
  // "SetTMF:bit,on": one of the surface's render flags.
  void SetRenderFlagBit(const std::string& bitAndOn);
  void SetSymmetrical(const std::string& on);
  void SetDisplacementFrom(const std::string& value);
  void SetResolutionFrom(const std::string& value);
  // "SetOPF:n,value": surface property n (0 to 12); the shaping ones (0, 1, 12) rebuild.
  void SetPropertyFrom(const std::string& indexAndValue);

  std::unique_ptr<SurfaceObject> surface_;
  Curve spare_;
  // Separate objects, so a record addressed as a command target stays put while others come and go.
  std::vector<std::unique_ptr<EditCurve>> records_;
  int selected_ = -1;
  std::unique_ptr<MeshPoints> meshPoints_;
  ItemPaintImages paint_;
  // Read or copied points wait for the surface they are triangulated on.
  bool meshPointsUntriangulated_ = false;
  // Records read so far, from the body's reading until the finish of a load.
  std::optional<size_t> recordsRead_;
  // Mutable: a const reader of the surface may have to run the deferred rebuild.
  mutable bool rebuildDeferred_ = false;
};
