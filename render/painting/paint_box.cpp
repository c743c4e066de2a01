// The paint box's verbs, brush families, colours and map kinds.
#include "render/painting/paint_box.h"

#include <algorithm>
#include <cmath>

#include "core/command_text.h"
#include "core/redraw.h"
#include "core/texture_slots.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"
#include "modelling/raycast/grid_machine.h"
#include "modelling/surfaces/surface_object.h"

PaintBox* g_pPaintBox = nullptr;

namespace {

// Colour 0 of the object's slots carries the base alpha in its fourth component.
constexpr int kBaseColour = 0;

// Colours are red, green, blue and alpha; on the bus they travel packed as 0xAARRGGBB.
Colour ColourFromArgb(uint32_t packed) {
  // For example, 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255, about 0.502.
  return {float(packed >> 16 & 0xFF) / 255, float(packed >> 8 & 0xFF) / 255, float(packed & 0xFF) / 255,
          float(packed >> 24) / 255};
}
uint32_t ArgbOf(const Colour& colour) {
  const auto byte = [](float c) {
    // Components that are not finite become 0. Others are clamped to [0,1] and rounded, so 0.5
    // gives 127.5, which rounds to 128.
    return uint32_t(std::lround(std::isfinite(c) ? std::clamp(c, 0.0f, 1.0f) * 255 : 0));
  };
  // Red (c0) goes to bits 16–23 and alpha (c3) to the top byte, so ColourFromArgb undoes this up
  // to rounding.
  return byte(colour.c3) << 24 | byte(colour.c0) << 16 | byte(colour.c1) << 8 | byte(colour.c2);
}

::BrushRecord Clamped(const Vec3& v) {
  const ::BrushRecord& limit = PaintBox::kLimits;
  // The vector's x, y and z are strength, size and softness, each clamped to the limits record.
  // Size has a floor of 1 while the others may reach 0.
  return {std::clamp(v.x, 0.0f, limit.strength), std::clamp(v.y, 1.0f, limit.size),
          std::clamp(v.z, 0.0f, limit.softness)};
}

// The verbs that set one family's brush; a painting family's also makes the paint colour the active type.
struct BrushVerb {
  const char* verb;
  BrushFamily family;
  bool paints;
};
// Only the Smooth and Paint verbs switch the colour type to the paint colour.
constexpr BrushVerb kBrushVerbs[] = {{"SetSmoothBrush", BrushFamily::Smooth, true},
                                     {"SetPaintBrush", BrushFamily::Paint, true},
                                     {"SetWidgitMoveBrush", BrushFamily::WidgitMove, false},
                                     {"SetWidgitRotateBrush", BrushFamily::WidgitRotate, false},
                                     {"SetWarpBrush", BrushFamily::Warp, false}};

struct PaintBoxVerb {
  const char* verb;
  void (PaintBox::*handle)(const std::string& arguments);
};

}  // namespace

PaintBox::PaintBox(PaintBoxScene& scene) : scene_(scene) {
  // Slot i holds the brush of BrushFamily(i). Every other method indexes brushes_ this way.
  for (size_t family = 0; family < brushes_.size(); ++family) brushes_[family] = StartingBrush(BrushFamily(family));
}

PaintBox::~PaintBox() = default;

void PaintBox::HandleCommand(const std::string& verb, const std::string& arguments) {
  // Verbs found in neither table do nothing, but they still request a render below.
  static constexpr PaintBoxVerb kVerbs[] = {
      {"SetBrushVec3", &PaintBox::SetCurrentBrushVerb},
      {"SetActiveTexture", &PaintBox::SetActiveTexture},
      {"SetActiveMapKind", &PaintBox::SetActiveMapKindVerb},
      {"SetActiveColourType", &PaintBox::SetActiveColourTypeVerb},
      {"SetScratchColour", &PaintBox::SetScratchColourVerb},
      {"SetBaseAlpha", &PaintBox::SetBaseAlphaVerb},
      {"SetActiveColour", &PaintBox::SetActiveColourVerb},
      {"LoadTexture", &PaintBox::LoadTexture},
      {"START", &PaintBox::StartStroke},
      {"Fill", &PaintBox::Fill},
      {"Children", &PaintBox::Children},
      {"ApplyToParent", &PaintBox::ApplyToParent},
      {"Raytrace", &PaintBox::Raytrace},
      {"Paint", &PaintBox::PaintPointVerb},
      {"Smooth", &PaintBox::SmoothPointVerb},
      {"DropperColour", &PaintBox::PickColour},
      {"END", &PaintBox::EndStroke},
      {"File", &PaintBox::FileVerb},
  };
  // The brush verbs are tried before the general table.
  if (const BrushVerb* brush = FindVerb(kBrushVerbs, verb)) {
    SetBrush(brush->family, arguments);
    if (brush->paints) colourType_ = kPaintColour;
  } else if (const PaintBoxVerb* row = FindVerb(kVerbs, verb)) {
    (this->*row->handle)(arguments);
  }
  // A verb from a menu or a script shows its change without waiting for input to ask for a frame.
  RequestRender();
}

// Writes the brush of whatever family the scene currently reports, not a family named in the
// arguments.
void PaintBox::SetCurrentBrushVerb(const std::string& arguments) {
  SetBrush(CurrentMode(), arguments);
  colourType_ = kPaintColour;
}

void PaintBox::SetActiveMapKindVerb(const std::string& arguments) {
  // The kind alone, the view layout as it is: how a recording restores the kind it started with.
  SetCurrentImage(static_cast<int>(ParseUInt(arguments)));
}

void PaintBox::SetActiveColourTypeVerb(const std::string& arguments) {
  SetActiveColourType(static_cast<int>(ParseUInt(arguments)));
}

void PaintBox::SetScratchColourVerb(const std::string& arguments) {
  // Parsed as packed 0xAARRGGBB and stored with no redraw bits, so only the render request in
  // HandleCommand shows the change.
  scratchColour_ = ColourFromArgb(ParseUInt(arguments));
}

void PaintBox::SetBaseAlphaVerb(const std::string& arguments) { SetBaseAlpha(ParseFloat(arguments)); }

void PaintBox::SetActiveColourVerb(const std::string& arguments) { SetActiveColour(ParseUInt(arguments)); }

void PaintBox::PaintPointVerb(const std::string& arguments) { StrokePoint("Paint", arguments); }

void PaintBox::SmoothPointVerb(const std::string& arguments) { StrokePoint("Smooth", arguments); }

void PaintBox::FileVerb(const std::string& arguments) {
  // Any argument other than these two is ignored. "Save" passes true.
  if (arguments == "Save" || arguments == "Load") ChooseImageFile(arguments == "Save");
}

std::optional<PaintControls::Brush> PaintBox::CurrentBrush() {
  const BrushFamily family = CurrentMode();
  const ::BrushRecord& brush = brushes_[size_t(family)];
  // Strength is left out here. CurrentBrushRecord returns all three values.
  return Brush{BrushName(family), brush.size, brush.softness};
}

PaintControls::BrushRecord PaintBox::CurrentBrushRecord() {
  const ::BrushRecord& brush = brushes_[size_t(CurrentMode())];
  return {brush.strength, brush.size, brush.softness};
}

BrushFamily PaintBox::CurrentMode() { return scene_.CurrentBrushFamily(); }

std::vector<std::string> PaintBox::StateLines() const {
  std::vector<std::string> lines;
  using enum BrushFamily;
  // Each line's verb, once the prefix is removed, is one of the kBrushVerbs entries, so replaying
  // the lines through HandleCommand restores every brush.
  for (const BrushFamily family : {Paint, Smooth, WidgitMove, WidgitRotate, Warp}) {
    const ::BrushRecord& brush = brushes_[size_t(family)];
    lines.push_back("!PaintBox:Set" + BrushName(family) +
                    "Brush:" + Vec3ToString({brush.strength, brush.size, brush.softness}, kCommandDigits));
  }
  lines.push_back("!PaintBox:SetActiveMapKind:" + IntToString(activeKind_));
  // The paint colour is set through its colour type, which then returns to the one in use.
  lines.push_back("!PaintBox:SetActiveColourType:" + IntToString(kPaintColour));
  // Packed with ArgbOf, which SetActiveColourVerb parses back with ColourFromArgb.
  lines.push_back("!PaintBox:SetActiveColour:" + UIntToString(ArgbOf(paintColour_)));
  // This last line also undoes the switch to the paint colour that replaying the Paint and Smooth
  // brush lines makes.
  lines.push_back("!PaintBox:SetActiveColourType:" + IntToString(colourType_));
  return lines;
}

std::string PaintBox::BrushName(BrushFamily family) {
  switch (family) {
    case BrushFamily::Smooth:
      return "Smooth";
    case BrushFamily::WidgitMove:
      return "WidgitMove";
    case BrushFamily::WidgitRotate:
      return "WidgitRotate";
    case BrushFamily::Warp:
      return "Warp";
    default:
      // Paint also covers Count and any value outside the enum.
      return "Paint";
  }
}

std::string PaintBox::MapKindName(int mapKind) { return std::string(::MapKindName(mapKind)); }

std::string PaintBox::BrushKindName(int colourType) {
  // A colour type outside the name table gives an empty string.
  return colourType >= 0 && colourType < static_cast<int>(kColourTypeNames.size())
             ? std::string(kColourTypeNames[size_t(colourType)])
             : std::string();
}

const ::BrushRecord& PaintBox::GetIndexedVec3(BrushFamily family) const {
  // An out-of-range family is clamped to the first or last slot, while SetBrush indexes with no
  // clamp.
  return brushes_[size_t(std::clamp(int(family), 0, int(BrushFamily::Count) - 1))];
}

void PaintBox::SetBrush(BrushFamily family, const std::string& arguments) {
  // The whole record is replaced, with each value clamped.
  brushes_[size_t(family)] = Clamped(ParseVector(arguments));
  AddRedrawFlags(redraw::kScene | redraw::kPanels);
}

void PaintBox::SetCurrentImage(int mapKind) {
  // A kind that is out of range or already active returns early, with no redraw bits.
  if (mapKind < 0 || mapKind >= TextureSlots::kSlotCount || mapKind == activeKind_) return;
  activeKind_ = mapKind;
  AddRedrawFlags(redraw::kPanels);
}

void PaintBox::SetActiveTexture(const std::string& arguments) {
  const uint32_t kind = ParseUInt(arguments);
  // Only the nine map kinds index an object's slots.
  if (kind >= static_cast<uint32_t>(TextureSlots::kSlotCount)) return;
  SetCurrentImage(static_cast<int>(kind));
  colourType_ = kPaintColour;
  // The layout is changed only after the kind has been accepted and set.
  scene_.BringMapViewIntoLayout(static_cast<int>(kind));
}

void PaintBox::SetActiveColourType(int colourType) {
  // An unchanged type adds no redraw bits.
  if (colourType == colourType_) return;
  colourType_ = colourType;
  AddRedrawFlags(redraw::kPanels);
}

SurfaceObject* PaintBox::SelectedSurface() const {
  EditItem* selected = scene_.Items().GetSelected();
  // Items without a surface count as no selection.
  return selected && selected->HasSurface() ? selected->GetMesh() : nullptr;
}

SceneObject* PaintBox::SelectedMaps() const {
  SurfaceObject* surface = SelectedSurface();
  return surface ? &LinkedObjectOf(*surface) : nullptr;
}

uint32_t PaintBox::TypedColour(int colourType) {
  switch (colourType) {
    case kObjectColour0:
    case kObjectColour1: {
      const SurfaceObject* surface = SelectedSurface();
      // With no selection this gives 0, which is transparent black. Unknown types give opaque
      // black.
      return surface ? ArgbOf(surface->GetColour(colourType)) : 0;
    }
    case kGlobalColour:
      return ArgbOf(globalColour_);
    case kPaintColour:
      return ArgbOf(paintColour_);
    default:
      return 0xFF000000;
  }
}

uint32_t PaintBox::ScratchColour() { return ArgbOf(scratchColour_); }

void PaintBox::SetActiveColour(uint32_t packed) {
  const Colour colour = ColourFromArgb(packed);
  switch (colourType_) {
    case kObjectColour0:
    case kObjectColour1:
      // The two object colour types write into the selected surface's colour slot. With no
      // selection the colour is dropped, but the redraw bits are still added.
      if (SurfaceObject* surface = SelectedSurface()) surface->SetColour(colourType_, colour);
      break;
    case kGlobalColour:
      globalColour_ = colour;
      break;
    case kPaintColour:
      paintColour_ = colour;
      break;
    default:
      break;
  }
  AddRedrawFlags(redraw::kScene | redraw::kPanels);
}

float PaintBox::SelectedObjectValue() {
  const SurfaceObject* surface = SelectedSurface();
  // Alpha is read from the base colour's fourth component and clamped to [0,1]. With no selection
  // it is 0.
  return surface ? std::clamp(surface->GetColour(kBaseColour).c3, 0.0f, 1.0f) : 0.0f;
}

void PaintBox::SetBaseAlpha(float alpha) {
  if (SurfaceObject* surface = SelectedSurface()) {
    Colour colour = surface->GetColour(kBaseColour);
    // Stored as given, with no clamp. SelectedObjectValue clamps it only when reading.
    colour.c3 = alpha;
    surface->SetColour(kBaseColour, colour);
  }
  AddRedrawFlags(redraw::kScene | redraw::kPanels);
}

void PaintBox::PaintObject(EditItem& item) {
  // Nothing is added while no machine exists or when the item has no surface.
  if (machine_ && item.HasSurface()) machine_->AddObject(item);
}
