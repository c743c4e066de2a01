// The base of everything in the scene's object list: class identity, flags and layer, link numbers,
// bounds, the common verbs, and the factories that make items from stored class ids and tags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/command_target.h"
#include "core/item_flags.h"
#include "modelling/objects/item_link_part.h"
#include "platform/chunks/stream_item.h"
#include "platform/geometry/vec3.h"
#include "platform/host/dialogs.h"
#include "platform/math/types.h"

class Archive;
class PaintImage;
class SurfaceObject;
class TextureSlots;
struct CurveDrawContext;
struct MeshArrays;
struct ObjectPass;
struct Ray;

namespace platform {
class Device;
}

// Class ids of the stored edit items.
namespace item_class {
inline constexpr uint32_t kLathe = 0xED170001;
inline constexpr uint32_t kLine = 0xED170002;
inline constexpr uint32_t kLoft = 0xED170003;
inline constexpr uint32_t kEditCurve = 0xED170004;
inline constexpr uint32_t kMergeGroup = 0xED170005;
inline constexpr uint32_t kHelperGroup = 0xED170006;
inline constexpr uint32_t kEditMesh = 0xED170007;
inline constexpr uint32_t kQMesh = 0xED170008;
}  // namespace item_class

// The distance that means "no hit" for picks and "empty" for bounds.
inline constexpr float kNoHit = 1.0e14f;

// A pick of an item by a ray: the distance from the ray and the ray parameter there.
struct PickHit {
  float distance = kNoHit;
  float parameter = kNoHit;
};

class EditItem : public StreamItem {
 public:
  EditItem();
  // Copies hidden, flags, the link numbers, the bounds and changed; the copy is a new command receiver.
  EditItem(const EditItem& other);
  EditItem& operator=(const EditItem&) = delete;
  ~EditItem() override;

  // Identity.
  virtual uint32_t GetClassId() const = 0;
  uint32_t GetTypeTag() const final { return GetClassId(); }
  // Eight letters, the older flat format's class tag.
  virtual std::string_view GetClassTag() const { return "BASECLAS"; }
  virtual std::string GetCommandName() const { return "MiscEditItem"; }
  // The panel caption.
  virtual std::string GetCaption() const = 0;

  // Chunked storage: children are created through QueryById.
  StreamItem* CreateChild(uint32_t tag, uint32_t tag2) final;
  virtual StreamItem* QueryById(uint32_t id);
  // Older flat format.
  virtual void WriteDocument(Archive& ar) const = 0;
  virtual void ReadDocument(Archive& ar) = 0;
  // The 8-byte class tag, then the flat body.
  void Write(Archive& ar) const;

  // Copies.
  // Copies the flags word and both link numbers; hidden, bounds and changed stay.
  virtual void CopyBase(const EditItem& other);
  // Copies another item of the same class (undo restore, clones).
  virtual void CopyFrom(const EditItem& other);
  virtual std::unique_ptr<EditItem> Clone() const = 0;

  // Names.
  virtual void SetName(const std::string& name);
  virtual std::string GetName() const { return {}; }
  virtual void SetMaterialName(const std::string& name);
  virtual std::string GetMaterialName() const { return {}; }

  // Flags, layer and the hidden byte.
  bool IsHidden() const { return hidden_ != 0; }
  void SetHidden(bool hidden) { hidden_ = hidden ? 1 : 0; }
  uint32_t GetFlags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }
  void SetFlag(uint32_t bits, bool on);
  bool TestFlag(uint32_t bits) const { return (flags_ & bits) != 0; }
  void SetFlag1(bool on) { SetFlag(item_flags::kSymmetrical, on); }
  bool HasFlag1() const { return TestFlag(item_flags::kSymmetrical); }
  void SetFlag2(bool on) { SetFlag(item_flags::kLocalMirror, on); }
  bool HasFlag2() const { return TestFlag(item_flags::kLocalMirror); }
  void SetFlag20(bool on) { SetFlag(item_flags::kFlipped, on); }
  bool HasFlag20() const { return TestFlag(item_flags::kFlipped); }
  bool HasFlag80() const { return TestFlag(item_flags::kClosedGroup); }
  // Stores n AND 0xFF in bits 16-23, so no layer number reaches the scene marks.
  void SetLayer(uint32_t n);
  uint32_t GetLayer() const { return (flags_ & item_flags::kLayerMask) >> 16; }
  void ClearSceneMarks() { flags_ &= ~item_flags::kSceneMarks; }

  // Link numbers (-1 = unset).
  ItemLinkPart& Link() { return link_; }
  const ItemLinkPart& Link() const { return link_; }
  int32_t GetItemNumber() const { return link_.GetValue(); }
  void SetItemNumber(int32_t n) { link_.SetValue(n); }
  int32_t GetParentNumber() const { return link_.GetLink(); }
  void SetParentNumber(int32_t n) { link_.SetLink(n); }

  // Bounds: empty is minimum 1e14 and maximum -1e14. Reading them runs a deferred rebuild first.
  const Vec3& BoundsMin() const {
    EnsureCurrent();
    return boundsMin_;
  }
  const Vec3& BoundsMax() const {
    EnsureCurrent();
    return boundsMax_;
  }
  bool HasBounds() const;
  void EmptyBounds();
  void GrowBounds(const Vec3& lo, const Vec3& hi);
  virtual void UpdateBounds();

  // The scene's curve pass: the item's curves into the context's batch.
  virtual void DrawCurves(const CurveDrawContext& context) = 0;
  // The texture-map views' pass: what the item draws flat over a map placed at pixel origin with `scale`
  // pixels per map. Only free-standing curves draw there.
  virtual void DrawOnMap(platform::Device&, float /*originX*/, float /*originY*/, float /*scale*/,
                         uint32_t /*colour*/) const {}

  // Geometry.
  virtual PickHit IntersectRay(const Ray& ray) const = 0;
  virtual bool HasSurface() const { return false; }
  virtual SurfaceObject* GetMesh() { return nullptr; }
  // `direction` (rotation only, for directions) may be null.
  virtual void Transform(const platform::Matrix& m, const platform::Matrix* direction);
  // Regenerates the display geometry when changed.
  virtual void Rebuild() {}
  // Runs the rebuild that reading a document deferred, if one is owed; items that build nothing
  // from what they read owe none.
  virtual void EnsureCurrent() const {}
  virtual bool IsEmpty() const { return false; }
  // Rebuilds without marking the geometry changed.
  virtual void Refresh() {}
  // Rebuilds when the map that shapes the item (the Kelpa Map it is drawn with, its linked object's) is no
  // longer the one it was built with: its material name changed, or the object it names came, went or was
  // renamed.
  virtual void FollowShapingMap() {}
  // Draws the item's surface in one of the scene's passes; `current`: the item is the scene's current object.
  virtual void Render(platform::Device&, const ObjectPass&, bool /*current*/) {}
  // One relaxation step of the item's mesh points, when it has any.
  virtual void RelaxMeshPoints() {}
  // The undisplaced surface point and normal at paint-map coordinates; false without a surface.
  virtual bool EvaluateSurface(float u, float v, Vec3& point, Vec3& normal) const;
  bool IsChanged() const { return changed_ != 0; }

  // Surface settings the panels reach through any item; items without a surface ignore them.
  virtual void SetTextureMapFlags(uint32_t) {}
  virtual uint32_t GetTextureMapFlags() const { return 0; }
  virtual void SetDisplacement(float) {}
  virtual float GetDisplacement() const { return 0; }
  virtual void SetSmoothing(float) {}
  virtual float GetSmoothing() const { return 0; }
  virtual void SetResolutionSlider(float) {}
  virtual float GetResolutionSlider() const { return 0; }
  virtual bool HasDisplacementMap() const { return false; }
  virtual void EnableDisplacementMap() {}
  // The menu's map and colour dialogs of items with a surface: what was chosen, nothing yet applied (the
  // scene sends the lines that apply it, so scripts record them); none when cancelled.
  virtual std::optional<std::string> ChooseTexture(int /*kind*/) { return std::nullopt; }
  virtual std::optional<platform::RgbColour> ChooseColour(int /*index*/) { return std::nullopt; }
  virtual void RestoreDefaultTextures() {}
  // The maps and colours of the object this item's material name links to (its own when it links to none);
  // false for items without a surface.
  virtual bool GetLinkedTextureSlots(TextureSlots& /*out*/) const { return false; }
  // Gives the slots to that object; with `rebuild` this item regenerates.
  virtual void SetLinkedTextureSlots(const TextureSlots& /*slots*/, bool /*rebuild*/) {}

  // Exported geometry.
  virtual int GetTriangleCount() const { return 0; }
  virtual int GetFaceCount() const { return 0; }
  virtual int GetVertexCount() const { return 0; }
  // Faces with `index_base` added and vertices; mirrored about the item's mirror plane when asked.
  virtual MeshArrays GetMeshArrays(int index_base, bool mirrored) const;
  void SetChanged(bool changed) { changed_ = changed ? 1 : 0; }

  // Curves of the item.
  virtual bool HasSelectedCurve() const { return false; }
  virtual EditItem* GetSelectedCurve() { return nullptr; }
  virtual void DeselectCurve() {}
  virtual bool DeleteSelectedCurve() { return false; }
  virtual void SmoothSelectedCurve() {}
  // "Edit Curve Details": the selected curve redrawn in detail; no item kind draws one yet.
  virtual void RedrawSelectedCurve() {}
  virtual bool PickCurve(const Ray& ray);
  // The automatic shape choice; answers the chosen shape's name or the empty text.
  virtual std::string Beautify() { return {}; }
  virtual void BeautifyAs(int kind);
  // True when nothing below the item was selected, so the item itself may be deselected.
  virtual bool CancelSubSelection() { return true; }

  // Sketching on a map: painting into one of the item's paint images (0 colour, 1 displacement, 2 bump).
  virtual void CreatePaintImage(int /*index*/) {}
  // Saves the active image as a file chosen in a dialog and points its map slot at it; false when there is
  // none, the dialog was cancelled, or it was not written (which the save reported).
  [[nodiscard]] virtual bool SavePaintImage() { return false; }
  // Drops the active image and its changes; painting ends.
  virtual void ReleasePaintImage() {}
  // The image painted now, and its index; none while not painting.
  virtual PaintImage* GetActivePaintImage(int* /*index*/ = nullptr) { return nullptr; }
  virtual void ChoosePaintColour() {}
  // Pixels for the active image, when there is one.
  virtual void SetPaintPixels(std::span<const std::byte> /*pixels*/) {}
  // Projects `other` into the active paint image.
  virtual void BakeLighting(EditItem& /*other*/) {}

  // Quad-mesh charts: the chart table, the selected chart and its name, projection source and mapping
  // type. Other items have no chart: setters do nothing, getters answer nothing.
  virtual bool IsQMesh() const { return false; }
  virtual int GetChartCount() const { return 0; }
  virtual int GetSelectedChart() const { return -1; }
  virtual void SelectChart(int) {}
  virtual std::string GetChartName(int) const { return {}; }
  virtual std::string GetSelectedChartName() const { return {}; }
  virtual void SetChartName(const std::string&) {}
  virtual std::string GetChartMaterialName() const { return {}; }
  virtual void SetChartMaterialName(const std::string&) {}
  virtual int GetMappingType() const { return 0; }
  virtual void SetMappingType(int) {}
  // The group tree's node of this item, kept by the tree that holds it so finding the node needs no
  // lookup; the tree checks it against its own nodes. -1 before any tree took the item.
  int GroupNodeHint() const { return groupNode_; }
  void SetGroupNodeHint(int node) { groupNode_ = node; }

  // The scene's selection.
  bool IsSelected() const;
  bool IsInSelectedGroup() const;

  // Commands ("MiscEditItem"): Move, Rotate, Scale, SetName, SetMaterialName, SetLayer, SetHide,
  // ClosedGroup, START and END. Unknown verbs do nothing.
  virtual void HandleCommand(const std::string& verb, const std::string& arguments);
  // The receiver face through which the router reaches this item.
  CommandTarget& GetCommandTarget() { return face_; }

  // A fresh item for a chunk class id (lathe, line, loft, edit curve, helper and merge groups, edit and
  // quad meshes); null for any other id.
  static std::unique_ptr<EditItem> CreateByType(uint32_t class_id);

  // Reading an item of the older flat format: its 8-byte tag, then its body.
  enum class FlatRead {
    Item,     // an item was read
    Skipped,  // a bodiless tag the program writes (groups, meshes): nothing to make, reading goes on
    Unknown,  // a tag nothing can be made from; its body cannot be skipped, so reading must stop
  };
  struct FlatResult {
    FlatRead status = FlatRead::Unknown;
    std::unique_ptr<EditItem> item;
  };
  static FlatResult ReadFromArchive(Archive& ar);

 protected:
  // Writes and reads the 32-bit flags word; every read clears the scene marks.
  void WriteFlags(Archive& ar) const;
  // Sets bits that record what a stored form carries (the kFlat... item flags); they stay set in the item.
  void MarkStoredParts(uint32_t bits) const { flags_ |= bits; }
  void ReadFlags(Archive& ar);

 private:
  class Face : public CommandTarget {
   public:
    explicit Face(EditItem& owner) : owner_(owner) {}
    void HandleCommand(const std::string& verb, const std::string& arguments) override {
      owner_.HandleCommand(verb, arguments);
    }
    std::string GetName() override { return owner_.GetCommandName(); }

   private:
    EditItem& owner_;
  };

  uint8_t hidden_ = 0;
  // Mutable because some writers record in the item which parts its stored form carries.
  mutable uint32_t flags_ = 0;
  ItemLinkPart link_;
  Vec3 boundsMin_{kNoHit, kNoHit, kNoHit};
  Vec3 boundsMax_{-kNoHit, -kNoHit, -kNoHit};
  uint8_t changed_ = 1;
  int groupNode_ = -1;
  Face face_{*this};
};
