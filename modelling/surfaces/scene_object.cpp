// The appearance record of every surface: its storage, the property operations and the geometry edits.
#include "modelling/surfaces/scene_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/app_commands.h"
#include "core/command_text.h"
#include "core/kelpa_app.h"
#include "core/small_dialogs.h"
#include "core/texture_names.h"
#include "modelling/surfaces/map_sampler.h"
#include "platform/chunks/archive.h"
#include "platform/files/archive_error.h"
#include "platform/files/document_path.h"
#include "platform/files/program_folder.h"
#include "platform/host/dialogs.h"
#include "platform/math/vector.h"

namespace {

constexpr int kSlotCount = TextureSlots::kSlotCount;
// The slot whose texture Displace reads when it is passed no texture.
constexpr int kKelpaMapSlot = 4;
// Colour 0 is the base colour and colour 1 the highlight colour, as UploadColours takes them.
constexpr std::array<Colour, 2> kDefaultColours = {Colour{1.0f, 1.0f, 1.0f, 1.0f}, Colour{0.7f, 0.7f, 0.7f, 1.0f}};
constexpr std::string_view kTexturesFilter =
    "All Files (*.*) |*.*|JPEG (*.jpg) |*.jpg|BMP (*.bmp) |*.bmp|TGA (*.tga) |*.tga|DDS (*.dds) |*.dds||";

using Tag = std::array<std::byte, 8>;

// A tag is the first eight bytes of the text, with no terminator stored.
Tag MakeTag(std::string_view text) {
  Tag tag{};
  std::memcpy(tag.data(), text.data(), tag.size());
  return tag;
}

const Tag kPropertiesTag = MakeTag("OBJPROPR");
const Tag kNameTag = MakeTag("OBJTNAME");
const Tag kTexturesTag = MakeTag("TEXTURES");
const Tag kColoursTag = MakeTag("CRCOLOUR");

// Takes a 64-bit value, so a large slider-derived value is clamped instead of wrapping.
int ClampResolution(int64_t r) {
  return static_cast<int>(std::clamp<int64_t>(r, SceneObject::kMinResolution, SceneObject::kMaxResolution));
}

// A count of properties, the first thirteen of which are taken and the rest skipped.
void ReadPropertyValues(Archive& ar, std::array<float, kObjectPropertyCount>& properties) {
  // Values past the thirteenth are still read, so the archive ends up after the whole block. A
  // shorter block leaves the later properties as they were.
  const uint16_t stored = ar.ReadU16();
  ar.ExpectAvailable(stored, 4, "object properties");
  for (uint16_t i = 0; i < stored; ++i) {
    const float value = ar.ReadF32();
    if (i < kObjectPropertyCount) properties[i] = value;
  }
}

void WritePropertyValues(Archive& ar, const std::array<float, kObjectPropertyCount>& properties) {
  // The count written is what ReadPropertyValues reads back first.
  ar.WriteU16(kObjectPropertyCount);
  for (float p : properties) ar.WriteF32(p);
}

void WriteColourValue(Archive& ar, const Colour& c) {
  for (float component : {c.c0, c.c1, c.c2, c.c3}) ar.WriteF32(component);
}

Colour ReadColourValue(Archive& ar) {
  Colour c;
  c.c0 = ar.ReadF32();
  c.c1 = ar.ReadF32();
  c.c2 = ar.ReadF32();
  c.c3 = ar.ReadF32();
  return c;
}

// Consumes the eight tag bytes that NextTagIs and ReadFlatChunk only peeked at.
void SkipTag(Archive& ar) {
  Tag tag;
  ar.ReadBytes(tag);
}

// Returns false at the end of the data, so a missing optional chunk reads as absent.
bool NextTagIs(Archive& ar, const Tag& expected) {
  Tag seen;
  return ar.Peek(seen) && seen == expected;
}

// Each map kind's default and last chosen file: its entry of the settings table.
std::string& SettingsEntry(int kind) { return Setting(TextureSettingsSlot(kind)); }

// Takes the top three bytes of the packed colour as red, green and blue; the lowest byte is
// dropped.
platform::RgbColour ToDialogColour(const Colour& c) {
  const uint32_t packed = c.ToPacked();
  return {static_cast<unsigned char>(packed >> 24), static_cast<unsigned char>(packed >> 16),
          static_cast<unsigned char>(packed >> 8)};
}

}  // namespace

// Swizzles the components before packing, so the device receives its own component order.
uint32_t DeviceColour(const Colour& c) { return c.Swizzle().ToPacked(); }

const std::string& DefaultMapFile(int kind) { return SettingsEntry(kind); }

// Splits text of the form "kind,path" at the first comma. For example, "2,maps/a.jpg" gives kind 2
// and the file name resolved against the program folder.
MapFileArgument ParseMapFileArgument(const std::string& text) {
  const TextSplit split = SplitAtFirst(text, ',');
  return {static_cast<int>(ParseUInt(split.left)), platform::ExistingFileName(split.right, platform::ProgramFolder())};
}

// The setting changes only when the kind is in range and the map loads; it is stored in normalised
// form.
void SetDefaultMapFile(int kind, const std::string& path) {
  if (kind < 0 || kind >= kSlotCount || !g_textureNames->LoadMap(path)) return;
  SettingsEntry(kind) = g_textureNames->NormaliseName(path);
}

// Each slot starts with the file of its kind's settings entry, and colours and properties start at
// their defaults.
SceneObject::SceneObject() {
  for (int kind = 0; kind < kSlotCount; ++kind) {
    const std::string& file = SettingsEntry(kind);
    textureSlots_.SetTexture(kind, g_textureNames->LoadRelative(file, file));
  }
  for (int i = 0; i < TextureSlots::kColourCount; ++i) textureSlots_.SetColour(i, kDefaultColours[i]);
  // Matches what the buffers will be filled with, so the default colours alone do not make
  // SyncLinkedColours ask for a refill.
  referenceColours_ = kDefaultColours;
  for (int i = 0; i < kObjectPropertyCount; ++i) properties_[i] = kObjectProperties[i].defaultValue;
}

void SceneObject::Save(File& file) const {
  Archive ar(file, Archive::Mode::Store);
  // The number of name strings that follow, which Load reads as its count.
  ar.WriteU16(2);
  ar.WriteString(name_);
  ar.WriteString(secondName_);
  WriteCountsAndProperties(ar);
  ar.Close();
}

void SceneObject::Load(File& file) {
  Archive ar(file, Archive::Mode::Load);
  // Read whole before anything changes, so a damaged body leaves the object as it was.
  const uint16_t strings = ar.ReadU16();
  ar.ExpectAvailable(strings, 1, "object names");
  // Starts from the current names, so a file holding fewer than two strings keeps the names it
  // lacks.
  std::string names[2] = {name_, secondName_};
  for (uint16_t i = 0; i < strings; ++i) {
    std::string text = ar.ReadString();
    if (i < 2) names[i] = std::move(text);
  }
  ReadCountsAndProperties(ar);
  name_ = std::move(names[0]);
  secondName_ = std::move(names[1]);
}

void SceneObject::WriteCountsAndProperties(Archive& ar) const {
  // The count of 32-bit values that follow: resolution, pass count, smoothing passes and render
  // flags.
  ar.WriteU16(4);
  ar.WriteI32(counts_.resolution);
  ar.WriteI32(counts_.passCount);
  ar.WriteI32(counts_.smoothingPasses);
  ar.WriteU32(counts_.renderFlags);
  WritePropertyValues(ar, properties_);
}

void SceneObject::ReadCountsAndProperties(Archive& ar) {
  // Of the values the first four are taken in their order and the rest skipped.
  Counts counts = counts_;
  const uint16_t stored = ar.ReadU16();
  ar.ExpectAvailable(stored, 4, "object values");
  // The first three values go to the signed fields through this table, and the fourth goes to the
  // unsigned flags. Values are read as unsigned and cast back, so negative counts round-trip.
  int32_t* targets[] = {&counts.resolution, &counts.passCount, &counts.smoothingPasses};
  for (uint16_t i = 0; i < stored; ++i) {
    const uint32_t value = ar.ReadU32();
    if (i < 3) *targets[i] = static_cast<int32_t>(value);
    if (i == 3) counts.renderFlags = value;
  }
  // The file may hold any resolution, so it is clamped into the allowed range.
  counts.resolution = ClampResolution(counts.resolution);
  std::array<float, kObjectPropertyCount> properties = properties_;
  ReadPropertyValues(ar, properties);
  counts_ = counts;
  properties_ = properties;
  // The buffers must be rebuilt to reflect the new counts and properties.
  geometry_.SetRefillPending();
}

void SceneObject::WriteChildren(File& file) const { WriteChunk(textureSlots_, file); }

// A child is only ever the texture slots, and only for their class id; any other tag yields null.
StreamItem* SceneObject::CreateChild(uint32_t tag, uint32_t) { return GetInterface(tag); }

StreamItem* SceneObject::GetInterface(uint32_t id) { return id == TextureSlots::kClassId ? &textureSlots_ : nullptr; }

void SceneObject::WriteProperties(Archive& ar) const {
  ar.WriteBytes(kPropertiesTag);
  WriteCountsAndProperties(ar);
}

void SceneObject::ReadProperties(Archive& ar) {
  // ReadFlatChunk has already matched the tag, so it is simply discarded.
  SkipTag(ar);
  ReadCountsAndProperties(ar);
}

void SceneObject::WriteName(Archive& ar) const {
  ar.WriteBytes(kNameTag);
  ar.WriteU16(1);
  ar.WriteString(name_);
}

void SceneObject::ReadName(Archive& ar) {
  SkipTag(ar);
  // The string count is read and ignored, and exactly one name string is then read.
  ar.ReadU16();
  name_ = ar.ReadString();
}

void SceneObject::WriteTextures(Archive& ar) const {
  ar.WriteBytes(kTexturesTag);
  ar.WriteU16(kSlotCount);
  // Each entry carries its kind number, but ReadTextures ignores that number and slots entries by
  // position.
  for (int kind = 0; kind < kSlotCount; ++kind) {
    ar.WriteI32(kind);
    ar.WriteString(textureSlots_.FileName(kind));
  }
  ar.WriteBytes(kColoursTag);
  ar.WriteU16(TextureSlots::kColourCount);
  for (int i = 0; i < TextureSlots::kColourCount; ++i) {
    ar.WriteI32(i);
    WriteColourValue(ar, textureSlots_.GetColour(i));
  }
}

void SceneObject::ReadTextures(Archive& ar) {
  SkipTag(ar);
  const uint16_t entries = ar.ReadU16();
  // Each entry is at least its number and an empty name's length byte.
  ar.ExpectAvailable(entries, 5, "texture entries");
  std::vector<std::string> names;
  for (uint16_t i = 0; i < entries; ++i) {
    ar.ReadI32();  // the entry's position decides its slot
    std::string name = ar.ReadString();
    // Entries past the slot count are read and dropped. A file with fewer entries leaves the
    // remaining slots untouched, because the loading loop only runs over the names kept.
    if (i < kSlotCount) names.push_back(std::move(name));
  }
  for (size_t kind = 0; kind < names.size(); ++kind) textureSlots_.LoadStoredName(static_cast<int>(kind), names[kind]);
  geometry_.SetRefillPending();
  // Older files have no colour chunk; the end of the data counts as none.
  if (NextTagIs(ar, kColoursTag)) ReadColours(ar);
}

void SceneObject::ReadColours(Archive& ar) {
  SkipTag(ar);
  const uint16_t colours = ar.ReadU16();
  ar.ExpectAvailable(colours, 20, "colour entries");
  for (uint16_t i = 0; i < colours; ++i) {
    const int32_t which = ar.ReadI32();
    const Colour colour = ReadColourValue(ar);
    // Entries whose index is neither 0 nor 1 are read and ignored.
    if (which == 0 || which == 1) textureSlots_.SetColour(which, colour);
  }
}

// Peeks at the next tag and dispatches on it. At the end of the data, or on an unknown tag,
// nothing is consumed and false is returned, so the caller can stop.
bool SceneObject::ReadFlatChunk(Archive& ar) {
  Tag tag;
  if (!ar.Peek(tag)) return false;
  if (tag == kPropertiesTag)
    ReadProperties(ar);
  else if (tag == kNameTag)
    ReadName(ar);
  else if (tag == kTexturesTag)
    ReadTextures(ar);
  else if (tag == kColoursTag)
    ReadColours(ar);
  else
    return false;
  return true;
}

void SceneObject::CopyFrom(const SceneObject& other) {
  // Copying onto itself would do nothing, so it returns early.
  if (this == &other) return;
  name_ = other.name_;
  secondName_ = other.secondName_;
  foldWord_ = other.foldWord_;
  geometry_ = other.geometry_;
  shapingMap_ = other.shapingMap_;
  // Copies the slots, counts and properties last; this also marks the copied geometry for refill.
  CopyProperties(other);
}

void SceneObject::CopyProperties(const SceneObject& other) {
  textureSlots_ = other.textureSlots_;
  counts_ = other.counts_;
  properties_ = other.properties_;
  geometry_.SetRefillPending();
}

void SceneObject::PasteMaterial(const SceneObject& other) {
  // Only the detail, base light and highlight slots are copied, along with both colours and the
  // four orientation and detail-scale properties. The bump map, displacement and the remaining
  // slots and properties stay the object's own.
  for (MapKind kind : {MapKind::Detail, MapKind::BaseLight, MapKind::Highlight})
    textureSlots_.CopySlot(int(kind), other.textureSlots_);
  for (int i = 0; i < TextureSlots::kColourCount; ++i) textureSlots_.SetColour(i, other.textureSlots_.GetColour(i));
  using namespace object_property;
  for (int p : {kBaseLightOrientation, kHighlightOrientation, kDetailMapUScale, kDetailMapVScale})
    properties_[p] = other.properties_[p];
  geometry_.SetRefillPending();
}

void SceneObject::CopyTextureSlots(const TextureSlots& other, bool all) {
  if (all) {
    textureSlots_ = other;
  } else {
    // This is the same set as PasteMaterial plus the bump map slot; the other slots are kept.
    for (MapKind kind : {MapKind::Detail, MapKind::BaseLight, MapKind::Highlight, MapKind::BumpMap})
      textureSlots_.CopySlot(int(kind), other);
    for (int i = 0; i < TextureSlots::kColourCount; ++i) textureSlots_.SetColour(i, other.GetColour(i));
  }
  geometry_.SetRefillPending();
}

void SceneObject::SetProperty(int index, float value) {
  // An out-of-range index or non-finite value is ignored. The value is not clamped to the table's
  // range and does not request a refill.
  if (index < 0 || index >= kObjectPropertyCount || !std::isfinite(value)) return;
  properties_[index] = value;
}

float SceneObject::GetProperty(int index) const {
  // An index outside the table reads as 0.
  return index >= 0 && index < kObjectPropertyCount ? properties_[index] : 0.0f;
}

void SceneObject::SetResolutionFromSlider(float s) {
  // Resolution is trunc(s² × 252 + 4). For example, s 0.5 gives 63 + 4 = 67, and s 1 gives 256. A
  // non-finite slider gives kMinResolution. The upper clamp keeps the cast to int64 defined.
  const double r = std::isfinite(s) ? std::trunc(double{s} * s * 252.0 + 4.0) : kMinResolution;
  counts_.resolution = ClampResolution(static_cast<int64_t>(std::clamp(r, 0.0, 1.0e6)));
}

float SceneObject::GetResolutionSlider() const {
  // Inverts the slider mapping: the resolution minus kMinResolution, divided by 252, then
  // square-rooted.
  return static_cast<float>(std::sqrt((counts_.resolution - kMinResolution) / 252.0));
}

void SceneObject::SetResolution(int resolution) { counts_.resolution = ClampResolution(resolution); }

void SceneObject::SetSmoothIntensity(float a) {
  if (!std::isfinite(a)) return;
  properties_[object_property::kSmoothIntensity] = a;
  // Clamping the product to −1…11 first keeps the int conversion defined. The result is then held
  // between 1 and 10 passes; for example, a 0.35 gives 3.5, which becomes 3, and a 0 gives 1.
  counts_.smoothingPasses = std::clamp(static_cast<int>(std::clamp(a * 10.0f, -1.0f, 11.0f)), 1, 10);
}

void SceneObject::SetRenderFlags(uint32_t flags) { counts_.renderFlags = flags; }

int SceneObject::GetBlendMode() const {
  // Glow takes precedence over fog.
  if (counts_.renderFlags & RenderFlag::Glow) return 2;
  if (counts_.renderFlags & RenderFlag::Fog) return 1;
  return 0;
}

int SceneObject::GetTextureIndex(int kind) const { return textureSlots_.GetTexture(kind); }

void SceneObject::SetTextureIndex(int kind, int index) {
  textureSlots_.SetTexture(kind, index);
  geometry_.SetRefillPending();
}

const Colour& SceneObject::GetColour(int i) const { return textureSlots_.GetColour(i); }

void SceneObject::SetColour(int i, const Colour& colour) {
  textureSlots_.SetColour(i, colour);
  geometry_.SetRefillPending();
}

void SceneObject::ReloadMissingTextures() {
  for (int kind = 0; kind < kSlotCount; ++kind) {
    // Only slots whose texture index is not loaded are reloaded, from their stored file names.
    if (g_textureNames->IsLoaded(textureSlots_.GetTexture(kind))) continue;
    textureSlots_.LoadStoredName(kind, textureSlots_.FileName(kind));
  }
}

std::optional<std::string> SceneObject::ChooseTexture(int kind) const {
  if (kind < 0 || kind >= kSlotCount) return std::nullopt;
  platform::FileDialogRequest request;
  request.title = "Load Map";
  request.filter = kTexturesFilter;
  // The dialog opens at the kind's last chosen or default file.
  request.initialPath = SettingsEntry(kind);
  return platform::GetDialogHost().ChooseFile(request);
}

bool SceneObject::LoadMapFile(int kind, const std::string& path) {
  if (kind < 0 || kind >= kSlotCount) return false;
  const Result<int> loaded = g_textureNames->LoadMap(path);
  // On failure the error is reported with its reason, and the slot keeps its texture.
  if (loaded) {
    SetTextureIndex(kind, loaded.value());
    return true;
  }
  ReportError("The map was not loaded from " + path + ": " + loaded.reason() + "; the object's " +
              std::string(MapKindName(kind)) + " is unchanged.");
  return false;
}

void SceneObject::LoadTexture(int kind, const std::string& path) {
  if (!LoadMapFile(kind, path)) return;
  // Kept as documents store names: relative to the program folder with backslashes, tidied.
  SettingsEntry(kind) = g_textureNames->NormaliseName(path);
}

std::optional<platform::RgbColour> SceneObject::ChooseColour(int i) const {
  if (i != 0 && i != 1) return std::nullopt;
  const platform::RgbColour before = ToDialogColour(GetColour(i));
  const std::optional<platform::RgbColour> chosen = platform::GetDialogHost().ChooseColour(before);
  // Returns nothing when the dialog gives no colour or when the red, green and blue are unchanged.
  // The colour itself is not set here.
  if (!chosen || (chosen->r == before.r && chosen->g == before.g && chosen->b == before.b)) return std::nullopt;
  return chosen;
}

void SceneObject::SmoothGeometry() {
  // Clamped, so an outside intensity cannot blow the surface apart.
  const float s = std::clamp(properties_[object_property::kSmoothIntensity], 0.0f, 1.0f);
  // Below 0.01 the surface is left untouched, and no refill is requested.
  if (s < 0.01f) return;
  // The intensity is split over up to ten passes. For example, s 0.35 gives 3 passes of weight
  // about 0.117 each, so the weights sum to s.
  const int passes = std::clamp(static_cast<int>(s * 10), 1, 10);
  const float w = s / static_cast<float>(passes);
  auto vertices = geometry_.Vertices();
  const size_t n = vertices.size();
  // Moves are gathered per pass and applied after all triangles, so every triangle in a pass sees
  // the positions from the start of that pass.
  std::vector<Vec3> step(n);
  for (int pass = 0; pass < passes; ++pass) {
    std::ranges::fill(step, Vec3{});
    for (const GeometryTriangle& t : geometry_.Triangles()) {
      const auto [a, b, c] = t.index;
      // A triangle with any index outside the vertex list is skipped.
      if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n ||
          static_cast<size_t>(c) >= n)
        continue;
      const Vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
      const Vec3 ab = (pa + pb) * 0.5f, bc = (pb + pc) * 0.5f, ac = (pa + pc) * 0.5f;
      // (ac + ab) − 2·pa equals the midpoint of the other two corners minus pa. Each vertex is
      // therefore pulled towards that midpoint, once per triangle it belongs to.
      step[a] += ((ac + ab) - pa * 2) * w;
      step[b] += ((ab + bc) - pb * 2) * w;
      step[c] += ((ac + bc) - pc * 2) * w;
    }
    for (size_t i = 0; i < n; ++i) vertices[i].position += step[i];
  }
  geometry_.SetRefillPending();
}

bool SceneObject::Displace(float a, float b, platform::Texture* texture) {
  if (!texture) texture = g_textureNames->GetTexture(textureSlots_.GetTexture(kKelpaMapSlot));
  if (!texture) return false;
  const MapSampler map(*texture);
  if (!map.IsReady()) return false;
  // Each vertex moves along its normal by a × (b + map value), read at its second texture
  // coordinates. For example, a 0.1, b 0 and value 0.5 give 0.05. The lock is held until the
  // sampler goes out of scope.
  for (GeometryVertex& v : geometry_.Vertices()) v.position += v.normal * (a * (b + map.FirstByte(v.u2, v.v2)));
  geometry_.SetRefillPending();
  return true;
}

bool SceneObject::NearestVertexUV(const Vec3& p, float& u, float& v) const {
  // Vertices at a squared distance of 1e14 or more are never chosen. When none qualifies, u and v
  // are left as passed and false is returned.
  float best = 1.0e14f;
  bool found = false;
  for (const GeometryVertex& vertex : geometry_.Vertices()) {
    const Vec3 d = vertex.position - p;
    const float squared = platform::Dot(d, d);
    if (squared < best) {
      best = squared;
      u = vertex.u2;
      v = vertex.v2;
      found = true;
    }
  }
  return found;
}

bool SceneObject::PickPoint(const Ray& ray, Vec3& point, float& distance) const {
  GeometryHit hit;
  if (!geometry_.IntersectRay(ray, hit)) return false;
  point = hit.point;
  distance = hit.distance;
  return true;
}

void SceneObject::SyncLinkedColours(platform::Device& device, const TextureSlots& linked) {
  if (geometry_.GetVertexCount() == 0) return;
  // The refill is forced when the linked colours differ from what the buffers were last filled
  // with.
  if (linked.GetColour(0) != referenceColours_[0] || linked.GetColour(1) != referenceColours_[1])
    geometry_.SetRefillPending();
  if (geometry_.RefillPending()) UploadColours(device, linked.GetColour(0), linked.GetColour(1));
}

bool SceneObject::Refill(platform::Device& device) {
  // Nothing to do counts as success.
  if (!geometry_.RefillPending()) return true;
  return UploadColours(device, GetColour(0), GetColour(1));
}

bool SceneObject::UploadColours(platform::Device& device, const Colour& base, const Colour& highlight) {
  // When the upload fails, referenceColours_ keeps the previous colours.
  if (!geometry_.Upload(device, DeviceColour(base), DeviceColour(highlight))) return false;
  // What the buffers now hold, so an unchanged linked colour asks for no further refill.
  referenceColours_ = {base, highlight};
  return true;
}

Vec3 SceneObject::FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
  // The cross product of (c − b) and (a − b), normalised, so its direction follows the order of
  // the three points.
  return platform::Normalize(platform::Cross(c - b, a - b));
}
