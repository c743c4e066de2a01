// The command target "PaintBox": brush families, paint colour and the active map kind; it prepares the
// selected object's map for editing and turns strokes and whole-image verbs into changed texels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/command_target.h"
#include "core/paint_controls.h"
#include "core/texture_names.h"
#include "core/texture_slots.h"
#include "modelling/painting/falloff_curve.h"
#include "platform/geometry/colour.h"
#include "platform/gfx/device.h"
#include "platform/status.h"
#include "render/painting/dabs.h"
#include "render/painting/paint_pixels.h"
#include "render/painting/stroke_spacing.h"
#include "render/raytracer/raytrace_views.h"

class EditItem;
class GridMachine;
class SceneObject;
class SceneItems;
class SurfaceObject;

// What the paint box asks of the interface above it, the views the raytracer looks through among it; the
// scene implements it.
class PaintBoxScene : public RaytraceViews {
 public:
  // The object list whose selected object the paint box paints, and the table its maps are loaded into.
  virtual SceneItems& Items() = 0;
  virtual TextureNames& Textures() = 0;
  // The brush family of the tool manager's current tool.
  virtual BrushFamily CurrentBrushFamily() = 0;
  // The paint brush becomes the current tool at once, with its cursor.
  virtual void SelectPaintTool() = 0;
  // A texture-map view of this map kind joins the view layout.
  virtual void BringMapViewIntoLayout(int mapKind) = 0;

 protected:
  ~PaintBoxScene() = default;
};

// Created once by the scene and registered under its name at start-up. Every action fetches the selected
// object again, locks the map it edits and unlocks it before it returns.
class PaintBox : public CommandTarget, public PaintControls, public BrushRecords {
 public:
  static constexpr ::BrushRecord kLimits{kBrushStrengthLimit, kBrushSizeLimit, kBrushSoftnessLimit};
  // Stroke coordinates beyond this many whole maps are pulled back to it.
  static constexpr float kMaxCoordinate = 4.0f;
  static constexpr const char* kUndoLabel = "Image Action";
  static constexpr const char* kSaveFilter = "BMP (*.bmp) |*.bmp|All Files (*.*) |*.*||";
  static constexpr const char* kLoadFilter =
      "All Files (*.*) |*.*|JPEG (*.jpg) |*.jpg|BMP (*.bmp) |*.bmp|TGA (*.tga) |*.tga|DDS (*.dds) |*.dds||";

  explicit PaintBox(PaintBoxScene& scene);
  ~PaintBox() override;
  PaintBox(const PaintBox&) = delete;
  PaintBox& operator=(const PaintBox&) = delete;

  void HandleCommand(const std::string& verb, const std::string& arguments) override;
  std::string GetName() override { return "PaintBox"; }

  // PaintControls: the brush of the current family, the paint tool, the active map kind, the colours the
  // colour widgets edit (packed 0xAARRGGBB, as they travel on the bus) and the file a load dialog starts from.
  std::optional<Brush> CurrentBrush() override;
  void SelectPaintTool() override { scene_.SelectPaintTool(); }
  std::string ActiveMapKindName() override { return MapKindName(activeKind_); }
  void SetActiveMapKind(int mapKind) override { SetCurrentImage(mapKind); }
  int ActiveMapKind() override { return activeKind_; }
  // The family of the current tool.
  BrushFamily CurrentMode() override;
  std::string BrushName() override { return BrushName(CurrentMode()); }
  PaintControls::BrushRecord CurrentBrushRecord() override;
  int ActiveColourType() override { return colourType_; }
  // 0 for an object colour without a selected object, opaque black for an unknown type.
  uint32_t TypedColour(int colourType) override;
  uint32_t ScratchColour() override;
  // The selected object's base alpha, clamped to 0 .. 1; 0 without one.
  float SelectedObjectValue() override;
  // The active map's file name; "dnew.bmp" for a painted copy, "none.BMP" without a selected object.
  std::string ImageActionName() override;

  // BrushRecords: what the warp brushes and the widget's soft moves read.
  ::BrushRecord FamilyRecord(BrushFamily family) const override { return GetIndexedVec3(family); }

  // Command lines that set the brush records, the active map kind, the paint colour and the colour type to
  // what they are now (a recording opens with them).
  std::vector<std::string> StateLines() const;

  static std::string BrushName(BrushFamily family);
  static std::string MapKindName(int mapKind);
  static std::string BrushKindName(int colourType);
  const ::BrushRecord& GetIndexedVec3(BrushFamily family) const;
  // The map views (and "SetActiveMapKind") make their kind active: redraw 4 when it changed. Kinds outside
  // 0 .. 8 are ignored.
  void SetCurrentImage(int mapKind);
  const Colour& PaintColour() const { return paintColour_; }
  float DabSpacing() const { return spacing_.Spacing(); }
  float Carry() const { return spacing_.Carry(); }
  const PaintRegion& Region() const { return region_; }

  // Undo: the pixels go back into the slot's texture when their size is the texture's. The map then differs
  // from any file it was saved to, so the next document save writes it; the objects it shapes rebuild.
  void WriteImagePixels(uint32_t slot, std::span<const std::byte> pixels);
  // Document save: every painted copy (a table name beginning with "?") that an object of the document uses
  // is written beside it as "<document>_i<N>.BMP", N the next number whose file does not exist yet, and takes
  // that name; copies of objects that are gone stay as they are. A copy whose pixels are again those of the
  // file it came from takes that file's name and writes nothing. A copy that cannot be written keeps its "?"
  // name; the reason names every such map.
  Status AddImageFile(const SceneItems& document, const std::filesystem::path& documentPath);
  // The scene's walks offer objects while a distance or shadow map is made.
  void PaintObject(EditItem& item);
  // The current texture's level 0, counted: only the first lock locks and only the last unlock unlocks.
  bool LockTexture();
  void UnlockTexture();

 private:
  // The texture being edited: its table slot, its level-0 size and, while locked, its pixels.
  struct ActiveImage {
    int slot = -1;
    int width = 0, height = 0;
    int lockCount = 0;
    PaintPixels pixels;
  };

  // Handlers in HandleCommand's table that turn a verb's arguments into another operation's.
  void SetCurrentBrushVerb(const std::string& arguments);
  void SetActiveMapKindVerb(const std::string& arguments);
  void SetActiveColourTypeVerb(const std::string& arguments);
  void SetScratchColourVerb(const std::string& arguments);
  void SetBaseAlphaVerb(const std::string& arguments);
  void SetActiveColourVerb(const std::string& arguments);
  void PaintPointVerb(const std::string& arguments);
  void SmoothPointVerb(const std::string& arguments);
  void FileVerb(const std::string& arguments);

  void SetBrush(BrushFamily family, const std::string& arguments);
  void SetActiveTexture(const std::string& arguments);
  void SetActiveColourType(int colourType);
  void SetActiveColour(uint32_t packed);
  void SetBaseAlpha(float alpha);
  void LoadTexture(const std::string& fileName);
  void ChooseImageFile(bool save);

  // The selected object's surface, or none.
  SurfaceObject* SelectedSurface() const;
  // The object whose maps the selected object is drawn with: its linked object, else itself. Maps are
  // painted, loaded and saved there; the texture range and the shape stay the selected object's.
  SceneObject* SelectedMaps() const;
  platform::Texture* CurrentTexture() const;
  // Points the current texture at the drawn map of the active kind, a paintable copy of it when `copy`;
  // sets the region and pushes an undo snapshot before an edit. False when there is nothing to edit.
  bool PrepareActiveImage(bool copy);
  // Makes the map of the active kind in the object's slot a one-level copy whose name begins with "?".
  std::optional<int> PaintableSlot(SceneObject& maps, int slot);
  void PushUndoSnapshot();
  void SetRegion(const SurfaceObject& surface);
  // The objects the map in this slot shapes build their display meshes again.
  void RebuildObjectsShapedBy(int slot);

  void StartStroke(const std::string& mode);
  void StrokePoint(const std::string& mode, const std::string& arguments);
  void EndStroke(const std::string& mode);
  // A stroke edits its map (a paintable copy, an undo step) from its first dab that reaches a texel on:
  // true once one `reaches`. Until then it has changed nothing and leaves nothing to undo or save.
  bool StrokeEdits(bool reaches);
  // Whether a dab of the stroke's brush at the point would reach a texel of the active image.
  bool DabReaches(TexturePoint point, bool smooth) const;
  // The segment from the last point to `point`; true when dabs were laid on the map.
  bool StrokeSegment(TexturePoint from, TexturePoint to, bool smooth);
  void Dab(TexturePoint point, bool smooth);
  // The paint or smooth brush ready to dab, tabulated again only when its settings changed.
  const DabBrush& DabBrushOf(BrushFamily family);
  void PickColour(const std::string& arguments);
  void Fill(const std::string& what);
  void Children(const std::string& what);
  void ApplyToParent(const std::string& what);
  // Builds the machine from the offered objects, runs the distance or shadow map and drops the machine.
  void CastMap(const SurfaceObject& surface, const std::string& what);
  // Renders the scene (or bakes the selected object's lighting) into a copy of the active map.
  void Raytrace(const std::string& what);
  void AfterEdit();
  // A stroke point as sent: finite, at most kMaxCoordinate whole maps away.
  static std::optional<TexturePoint> ParsePoint(const std::string& arguments);

  PaintBoxScene& scene_;
  int activeKind_ = static_cast<int>(MapKind::BaseColour);
  bool strokeStart_ = true;
  bool hasPoint_ = false;
  bool strokeEdits_ = false;
  TexturePoint lastPoint_;
  StrokeSpacing spacing_;
  Colour paintColour_{1, 0, 0, 0};
  std::array<::BrushRecord, size_t(BrushFamily::Count)> brushes_;
  std::optional<DabBrush> paintDab_, smoothDab_;
  ActiveImage image_;
  PaintRegion region_;
  RegionBox box_;
  int colourType_ = kPaintColour;
  Colour scratchColour_;
  Colour globalColour_;
  int pointCount_ = 0;
  std::unique_ptr<GridMachine> machine_;
  float refreshAccumulator_ = 0;
};

// The one paint box, published by the scene that owns it; null while there is none.
extern PaintBox* g_pPaintBox;
