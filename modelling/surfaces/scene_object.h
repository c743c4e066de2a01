// The appearance record of every surface: geometry, name, resolution, render flags, properties, maps and colours.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/render_flags.h"
#include "core/texture_slots.h"
#include "modelling/surfaces/geometry_buffer.h"
#include "modelling/surfaces/object_properties.h"
#include "platform/chunks/stream_item.h"
#include "platform/geometry/colour.h"
#include "platform/geometry/ray.h"
#include "platform/host/dialogs.h"

class Archive;
struct ObjectPass;

// The file new objects take for a map kind and the next Load dialog of it starts from: the kind's entry of
// the settings table, which a Load of that kind's map sets.
const std::string& DefaultMapFile(int kind);
// Sets the entry, kept as documents store names; a file that cannot be loaded leaves it as it was.
void SetDefaultMapFile(int kind, const std::string& path);
// A "kind,path" argument of the map verbs: the path keeps every further comma, and a played path, which has
// lost its blanks, names the file it was recorded with again.
struct MapFileArgument {
  int kind = 0;
  std::string path;
};
MapFileArgument ParseMapFileArgument(const std::string& text);
// The kinds whose entries are distinct (the others share one of theirs).
inline constexpr int kDefaultMapKinds[] = {0, 1, 2, 3, 4};

// A colour packed as vertex colours take it (both device colours are reordered first).
uint32_t DeviceColour(const Colour& c);

// Stored as a chunk whose body carries the names, the counts and the properties and whose one child is the
// texture-slot set; the older flat documents carry the same values as tagged property chunks.
class SceneObject : public StreamItem {
 public:
  static constexpr uint32_t kClassId = 0x3D010001;
  static constexpr int kMinResolution = 4;
  static constexpr int kMaxResolution = 256;

  // Each slot holds its map kind's default file, entered in the texture table when there is one.
  SceneObject();

  uint32_t GetTypeTag() const override { return kClassId; }
  void Save(File& file) const override;
  void Load(File& file) override;
  void WriteChildren(File& file) const override;
  // The texture-slot set for its tag; anything else is skipped.
  StreamItem* CreateChild(uint32_t tag, uint32_t tag2) override;
  // The part answering a class id: the texture-slot set, or none.
  StreamItem* GetInterface(uint32_t id);

  // The older flat format: "OBJPROPR", "OBJTNAME", then "TEXTURES" followed by "CRCOLOUR".
  void WriteProperties(Archive& ar) const;
  void ReadProperties(Archive& ar);
  void WriteName(Archive& ar) const;
  void ReadName(Archive& ar);
  void WriteTextures(Archive& ar) const;
  // Reads "TEXTURES" and, when the next tag is "CRCOLOUR", the colours; otherwise (older files, or the end
  // of the data) the archive is left where the colour check began.
  void ReadTextures(Archive& ar);
  // Reads whichever of the flat chunks comes next, by its tag, so either order of them is accepted; false,
  // with nothing consumed, when the next tag is none of them.
  bool ReadFlatChunk(Archive& ar);

  void CopyFrom(const SceneObject& other);
  // "Paste Properties": slots, colours, counts, render flags and all properties.
  void CopyProperties(const SceneObject& other);
  // "Paste Material": slots 0 to 2, both colours and properties 3 to 6.
  void PasteMaterial(const SceneObject& other);
  // Takes the other's slots and colours; unless `all`, the base colour, Kelpa, highlight colour, shadow and
  // warp maps stay.
  void CopyTextureSlots(const TextureSlots& other, bool all);

  // Indices outside 0 .. 12 and non-finite values are ignored.
  void SetProperty(int index, float value);
  float GetProperty(int index) const;
  void SetResolutionFromSlider(float s);
  float GetResolutionSlider() const;
  int GetResolution() const { return counts_.resolution; }
  void SetResolution(int resolution);
  void SetSmoothIntensity(float a);
  int GetSmoothingPasses() const { return counts_.smoothingPasses; }
  int GetPassCount() const { return counts_.passCount; }
  void SetPassCount(int count) { counts_.passCount = count; }
  uint32_t GetRenderFlags() const { return counts_.renderFlags; }
  void SetRenderFlags(uint32_t flags);
  // 2 for glow, else 1 for fog, else 0.
  int GetBlendMode() const;
  int32_t GetFoldWord() const { return foldWord_; }
  void SetFoldWord(int32_t word) { foldWord_ = word; }

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& GetSecondName() const { return secondName_; }
  void SetSecondName(std::string name) { secondName_ = std::move(name); }

  const TextureSlots& GetTextureSlots() const { return textureSlots_; }
  int GetTextureIndex(int kind) const;
  void SetTextureIndex(int kind, int index);
  const Colour& GetColour(int i) const;
  void SetColour(int i, const Colour& colour);
  // Reloads, by their recorded names, the slots whose textures are missing from the table.
  void ReloadMissingTextures();
  // Asks for a map file for slot `kind`, starting from the kind's settings entry; none when cancelled.
  std::optional<std::string> ChooseTexture(int kind) const;
  // Loads the file into slot `kind`. A file that cannot be loaded leaves the slot as it was and is reported
  // in one sentence that names it and says why; false then.
  bool LoadMapFile(int kind, const std::string& path);
  // As LoadMapFile; once loaded, the kind's settings entry takes its name, so the next dialog starts there
  // and new objects take it.
  void LoadTexture(int kind, const std::string& path);
  // Asks for colour 0 or 1; none when cancelled or the colour is the same.
  std::optional<platform::RgbColour> ChooseColour(int i) const;

  GeometryBuffer& Geometry() { return geometry_; }
  const GeometryBuffer& Geometry() const { return geometry_; }
  // Laplacian smoothing of the generated vertices by "Smooth Intensity".
  void SmoothGeometry();
  // Moves every vertex along its normal by a * (b + s), s the map's first byte / 255 at the vertex's
  // paint-map coordinates (bilinear). The map is `texture`, or else the Kelpa Map slot's. False, and the
  // geometry unchanged, when the map cannot be read.
  bool Displace(float a, float b, platform::Texture* texture = nullptr);
  // The paint-map coordinates of the vertex nearest p; false (u, v untouched) without vertices.
  bool NearestVertexUV(const Vec3& p, float& u, float& v) const;
  // The nearest hit ahead of the ray's origin on the generated triangles.
  bool PickPoint(const Ray& ray, Vec3& point, float& distance) const;
  // Refills the device buffers with a linked object's colours when they changed or a refill is pending.
  void SyncLinkedColours(platform::Device& device, const TextureSlots& linked);
  // Refills the device buffers with this object's own colours when a refill is pending.
  bool Refill(platform::Device& device);

  static Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c);

  // Draws the object when the pass matches its blend mode, the way the render mode asks; a double-sided
  // object draws a mirrored copy first.
  void Render(platform::Device& device, const ObjectPass& pass);
  // Blend states, vertex format, stream and indices of the object's device buffers.
  void BindGeometry(platform::Device& device);
  // Writes the third coordinate set of the device vertices: the normal seen from the current view,
  // turned by the base-light orientation. False when the buffer cannot be locked.
  bool ComputeSoftwareLightmapCoords(bool mirroredCopy, bool face);
  // The displacement of a rebuilt display mesh: the Kelpa Map of `maps` (the slots the object is drawn
  // with), or the image being painted, pushed along the normals in as many passes as the object asks for,
  // at least one for a map that is not a shipped default. True when vertices moved.
  bool ApplyDisplacement(const TextureSlots& maps, platform::Texture* painting = nullptr);
  // Whether the display mesh was last displaced (or left flat) by the Kelpa Map these slots hold; true for a
  // mesh that ApplyDisplacement never shaped (it is not shaped that way, so there is nothing to follow).
  bool IsShapedBy(const TextureSlots& maps) const;
  // Remembers the Kelpa Map these slots hold as the one the display mesh is shaped by now.
  void RecordShapingMap(const TextureSlots& maps);

 private:
  // The values every stored form carries in this order.
  struct Counts {
    int32_t resolution = 32;
    int32_t passCount = 0;
    int32_t smoothingPasses = 0;
    uint32_t renderFlags = 0;
  };

  void WriteCountsAndProperties(Archive& ar) const;
  // Reads both whole before either changes.
  void ReadCountsAndProperties(Archive& ar);
  void ReadColours(Archive& ar);
  bool UploadColours(platform::Device& device, const Colour& base, const Colour& highlight);

  GeometryBuffer geometry_;
  std::string name_ = "NULL-NAME";
  std::string secondName_;
  Counts counts_;
  // The colours the device buffers were last filled with.
  std::array<Colour, 2> referenceColours_{};
  std::array<float, kObjectPropertyCount> properties_{};
  int32_t foldWord_ = 0;
  TextureSlots textureSlots_;
  // The texture index of the Kelpa Map the last displacement read; none before any.
  std::optional<int32_t> shapingMap_;
};
