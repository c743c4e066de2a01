// The scene's object list: the owned items in document order, the selection, layer visibility, the
// clipboard, the group tree, picking and the walks over the objects.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/brush_record.h"
#include "modelling/objects/edit_curve.h"
#include "modelling/objects/group_tree.h"
#include "modelling/objects/vertex_distance.h"
#include "platform/geometry/vec3.h"
#include "platform/math/types.h"

class EditItem;
class SceneObject;
class UndoStep;
struct Ray;

// The layers an item can stand on, each a bit of the scene's layer mask; numbers wrap round them.
inline constexpr uint32_t kLayerCount = 32;
constexpr uint32_t LayerOf(uint32_t number) { return number % kLayerCount; }

class SceneItems {
 public:
  // The brush records are the paint box's, which the warp and widget brushes share with painting.
  explicit SceneItems(const BrushRecords& brushes);
  virtual ~SceneItems();
  SceneItems(const SceneItems&) = delete;
  SceneItems& operator=(const SceneItems&) = delete;

  // The object list.
  // Adds at the back (or front); an unnumbered item gets the next free number. Answers the item.
  EditItem* AddObject(std::unique_ptr<EditItem> item, bool at_front = false);
  // Takes an item out of the list (clearing the selection when it was selected); null when absent.
  std::unique_ptr<EditItem> RemoveObject(const EditItem* item);
  // Puts `replacement` in the list place of `item` (selected when the item was) and answers the item
  // taken out; null, and the replacement dropped, when the item is absent.
  std::unique_ptr<EditItem> ReplaceObject(const EditItem* item, std::unique_ptr<EditItem> replacement);
  int GetObjectCount() const { return static_cast<int>(objects_.size()); }
  EditItem* GetObject(int index) const { return objects_[static_cast<size_t>(index)].get(); }
  // Adds at the back as it is, for a reader that numbers the unnumbered items once all are read.
  EditItem* AppendUnnumbered(std::unique_ptr<EditItem> item);
  // Gives every unnumbered item a fresh number (after a document was read).
  void NumberUnnumberedItems();
  // Moves every object of `other` to the back of this list, in order; `other` is left empty.
  void AdoptObjects(SceneItems& other);

  // Selection.
  bool HasSelection() const { return selected_ != nullptr; }
  EditItem* GetSelected() const { return selected_; }
  void SetSelected(EditItem* item) { selected_ = item; }
  void Deselect() { selected_ = nullptr; }
  // The selected object's selected curve record; none without a selection.
  EditItem* GetSelectedOwner() const;
  // x is the selected object or the selected object's selected curve record.
  bool IsSelection(const EditItem* x) const;
  // x lies below the selected object in the group tree.
  bool IsInSelectedGroup(const EditItem* x) const;
  bool IsInSelectionGroup(const EditItem* x) const { return IsSelection(x) || IsInSelectedGroup(x); }
  // The selected object changed its geometry: it regenerates at its next rebuild.
  void MarkSelectedChanged();
  // The selected object regenerates its display geometry now.
  void RegenerateSelected();

  // Layers: bit LayerOf(n) of the mask.
  uint32_t GetLayerMask() const { return layerMask_; }
  void SetLayerMask(uint32_t mask) { layerMask_ = mask; }
  bool TestFlag(uint32_t layer) const { return (layerMask_ >> LayerOf(layer)) & 1; }
  bool IsLayerVisible(const EditItem& item) const;
  // Entry LayerOf(layer) set for every object's layer.
  std::array<uint8_t, kLayerCount> MarkUsedLayers() const;

  // Lookups.
  EditItem* FindObjectById(int32_t number) const;
  // The first object with a surface whose name equals `name` exactly; none for the empty name.
  EditItem* FindObjectByName(const std::string& name) const;
  // The object whose maps and colours x is drawn with: the surface of the first object named by x's
  // material name; x itself when that name is empty, is x's own name or names no object. One step only,
  // so objects naming each other never loop; resolved at every use, so a deleted object is never followed.
  SceneObject& ResolveLinkedObject(SceneObject& x) const;
  const SceneObject& ResolveLinkedObject(const SceneObject& x) const;
  // The object that owns x's linked object; null when x is drawn with its own maps.
  EditItem* FindLinkedItem(const SceneObject& x) const;
  // The objects whose shape the map in this texture slot moves: those drawn with it as their Kelpa Map or
  // Warp Map, their own or their linked object's.
  std::vector<EditItem*> ObjectsShapedByMap(int textureSlot) const;
  // Every object whose shaping map is no longer the one it was built with rebuilds (EditItem::FollowShapingMap).
  void FollowShapingMaps();
  // 1 for an empty list, else the highest item number plus 1.
  int32_t NextItemNumber() const;
  EditItem* FirstSlotObject() const { return clipboard_.empty() ? nullptr : clipboard_.front().get(); }
  int GetClipboardCount() const { return static_cast<int>(clipboard_.size()); }

  // Walks, sharing one cursor (they do not nest).
  void BeginObjectIteration() { cursor_ = 0; }
  EditItem* NextSelectionObject();
  // The next object with a surface, without item_flags::kExcluded and on a visible layer.
  EditItem* NextVisibleObject();

  // Group tree.
  void RebuildGroupTree();
  bool IsAncestorInGroupTree(const EditItem* a, const EditItem* b) const { return tree_.IsAncestor(a, b); }
  std::vector<EditItem*> ItemsUnder(const EditItem* item) const { return tree_.ItemsUnder(item); }
  const GroupTree& GetGroupTree() const { return tree_; }
  // The selected object's parent number = n; nothing without a selection.
  void SetParent(int32_t n);

  // Operations on the selection group (the selected object and everything under it).
  void FlagSelectionObjects(bool on);
  void UpdateSelectionObjects(uint32_t layer);
  // Only the selected curve when the selected object has one; else every object of the group.
  void TransformSelection(const platform::Matrix& m, const platform::Matrix* direction);
  // "Move" (x,y,z), "Rotate" (angle about axis B through centre A) and "Scale" (factor about centre A)
  // applied to the selection, or to one item.
  void TransformSelectionByVerb(const std::string& verb, const std::string& arguments);
  void TransformItemByVerb(EditItem& item, const std::string& verb, const std::string& arguments);
  // Grows the box by the bounds of every object under `item` in the group tree (items with empty bounds
  // add nothing).
  void GrowBoundsUnder(const EditItem* item, Vec3& lo, Vec3& hi) const;
  // The same under the selected object.
  void GrowGroupBounds(Vec3& lo, Vec3& hi) const { GrowBoundsUnder(selected_, lo, hi); }
  // Inverts the selected object's item_flags::kExcluded and gives everything under it the new value.
  void ToggleHide();

  // Transform centre and rotation axis of the transform verbs.
  Vec3 GetVectorA() const { return vectorA_; }
  Vec3 GetVectorB() const { return vectorB_; }
  void SetVectorA(const Vec3& v) { vectorA_ = v; }
  void SetVectorB(const Vec3& v) { vectorB_ = v; }

  // Picks the nearest visible, unhidden object within 0.1 of the ray; true when the selection changed.
  bool SelectEditItem(const Ray& ray);

  // Clipboard.
  void Copy();
  void Cut();
  // Clones of the clipboard at the back of the list, renumbered, the first selected; mirrored in x
  // (each inverting its own item_flags::kFlipped) when `mirror`. Answers the new items' numbers.
  std::vector<int32_t> Paste(bool mirror);

  // Deletion.
  void DeleteSelection();
  void DeleteSelected();
  // Deletes the selected object's selected curve (or a quad mesh's selected vertices or edges) with an undo
  // step that brings it back; when nothing is left the object goes too, and the step brings it back whole.
  void DeleteSelectedCurve();
  void DeleteByNumber(int32_t number);
  // Removes every unselected object that is empty; true when any went.
  bool RemoveEmptyItems();
  void DeleteAllObjects();

  // Merge and paste: items without mark 0x1000000 get numbers from `base` upward and keep their parent
  // links among themselves; the marks are then cleared on every item.
  void RenumberNewItems(int32_t base);

  EditCurve& GetScratchCurve() { return scratchCurve_; }
  const EditCurve& GetScratchCurve() const { return scratchCurve_; }

  // The widget drag of a curve ("SetWidgitParams", "Widgit:Prepare", "Widgit:CleanUp"): the point its soft
  // edit centres on, whether it runs, and the curve it started on, whose starting shape the scratch curve
  // keeps for the rotation.
  void SetSoftEditCentre(int centre) { softEditCentre_ = centre; }
  int SoftEditCentre() const { return softEditCentre_; }
  // Starts the drag; the selected object's selected curve, when it is an edit curve, is copied into the
  // scratch curve.
  void BeginWidget();
  void EndWidget();
  bool WidgetRunning() const { return widgetRunning_; }
  // Whether the scratch curve holds the starting shape of `curve`.
  bool HoldsWidgetStartOf(const EditCurve* curve) const { return curve && curve == widgetCurve_; }

  // The family's record as the brush panel set it.
  BrushRecord Brush(BrushFamily family) const { return brushes_.FamilyRecord(family); }
  // The radius of the warp brushes, which the Warp Size tool sets.
  float GetWarpSize() const { return warpSize_; }
  void SetWarpSize(float size) { warpSize_ = size; }
  // A quad mesh's widget drag: each vertex's starting position and weight, filled when the drag starts.
  VertexDistanceList& VertexDistances() { return vertexDistances_; }

 private:
  // Removes the items marked for deletion; empties the undo ring when asked and any went.
  void DeleteMarked(bool empty_undo_ring);
  // Removes the selected object; the emptied undo ring then holds `step`, which brings it back.
  void RemoveSelectedWith(std::unique_ptr<UndoStep> step);
  template <typename Fn>
  void ForEachSelectionObject(Fn fn) const;

  const BrushRecords& brushes_;
  uint32_t layerMask_ = 0xFFFFFFFF;
  EditItem* selected_ = nullptr;
  std::vector<std::unique_ptr<EditItem>> objects_;
  std::vector<std::unique_ptr<EditItem>> clipboard_;
  EditCurve scratchCurve_;
  int32_t mergeBase_ = 0;
  GroupTree tree_;
  size_t cursor_ = 0;
  Vec3 vectorA_;
  Vec3 vectorB_{0, 1, 0};
  int softEditCentre_ = 0;
  bool widgetRunning_ = false;
  // Compared only, never followed: the curve may have gone since.
  const EditCurve* widgetCurve_ = nullptr;
  float warpSize_ = 0;
  VertexDistanceList vertexDistances_;
};

// The scene that items and commands act on: made current once at start-up, before any item asks.
SceneItems& CurrentScene();
// Returns the scene it replaces, so a test's scope can put it back.
SceneItems* SetCurrentScene(SceneItems* scene);

// The current scene's linked object of x.
SceneObject& LinkedObjectOf(SceneObject& x);
const SceneObject& LinkedObjectOf(const SceneObject& x);
