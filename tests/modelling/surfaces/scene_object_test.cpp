/*
 * Checks SceneObject's defaults and setters, material copying, smoothing, picking, displacement,
 * linked colours, dialog-driven choices, and both of its stored forms: the nested chunk and the
 * flat tagged chunks. Every fixture installs a NameTable as the program's texture table for its
 * lifetime, so slot indices resolve to names the test can read back. The fixture also snapshots
 * g_settings and restores it on destruction, because choosing a map writes a setting. Stored bytes
 * are built either by the object's own writers or by hand through Archive, so the reader is tested
 * both on round trips and on counts, orders and damage that the writers never produce.
 */
#include "modelling/surfaces/scene_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "core/kelpa_app.h"
#include "core/published.h"
#include "core/texture_names.h"
#include "modelling/surfaces/object_properties.h"
#include "platform/chunks/archive.h"
#include "platform/files/memory_file.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/host/dialogs.h"
#include "tests/modelling/stored_part_helpers.h"
#include "tests/support/scripted_dialogs.h"

namespace {

// A name table that knows every name it is given except those starting "missing", one slot per name;
// slots may be given a texture for the displacement tests.
class NameTable : public TextureNames {
 public:
  // Counts each call in `adds` so a test can see how many names were entered again.
  int AddName(std::string_view name, std::string_view fallback) override {
    ++adds;
    return Enter(name, fallback);
  }
  // Enters the name like AddName but is not counted.
  int LoadRelative(std::string_view name, std::string_view fallback) override { return Enter(name, fallback); }
  std::string NormaliseName(std::string_view name) const override { return std::string(name); }
  std::string GetFileName(int index) const override {
    // An index outside the table gives an empty name.
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
  }
  // Any entry in `unloaded`, even false, marks the index as not loaded.
  bool IsLoaded(int index) const override { return !GetFileName(index).empty() && !unloaded.count(index); }
  platform::Texture* GetTexture(int index) const override {
    const auto it = textures.find(index);
    return it == textures.end() ? nullptr : it->second.get();
  }
  // Every clone resolves to slot 0.
  int Clone(int) override { return 0; }
  void Rename(int index, std::string_view name) override { names[static_cast<size_t>(index)] = std::string(name); }
  void ReleaseBumpTexture(int) override {}

  std::vector<std::string> names;
  std::map<int, platform::RefPtr<platform::Texture>> textures;
  std::map<int, bool> unloaded;
  int adds = 0;

 private:
  // Names starting "missing" are replaced by the fallback, or give slot 0 when they are the
  // fallback; known names return their slot and new ones are appended: "a", "b", "a" give 0, 1, 0.
  int Enter(std::string_view name, std::string_view fallback) {
    if (name.starts_with("missing")) return name == fallback ? 0 : Enter(fallback, fallback);
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    names.emplace_back(name);
    return static_cast<int>(names.size()) - 1;
  }
  // The program's table while it lives.
  Published<TextureNames> published_{g_textureNames, *this};
};

class SceneObjectTest : public ::testing::Test {
 protected:
  // Restores the snapshot so a setting written by one test, such as a chosen map, cannot reach the
  // next.
  ~SceneObjectTest() override { g_settings = settings; }

  // Taken when the fixture is built, before the test body runs.
  const std::array<std::string, CKelpaApp::kSettingsCount> settings = g_settings;
  NameTable table;
  platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({64, 64});
};

// Sets the position and the paint pair u2 / v2 only.
GeometryVertex At(float x, float y, float z, float u = 0, float v = 0) {
  GeometryVertex vertex;
  vertex.position = {x, y, z};
  vertex.u2 = u;
  vertex.v2 = v;
  return vertex;
}

// A 3 x 3 grid of vertices in the x-z plane, normals up, paint coordinates 0..1.
void FillGrid(SceneObject& object) {
  GeometryBuffer& g = object.Geometry();
  // Nine vertices and eight triangles, two per quad; vertex r * 3 + c sits at (c, 0, r), so index
  // 4 is the centre.
  g.Allocate(9, 8);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g.AddVertex(At(static_cast<float>(c), 0, static_cast<float>(r), c * 0.5f, r * 0.5f));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) g.AddQuad(r * 3 + c, r * 3 + c + 1, (r + 1) * 3 + c, (r + 1) * 3 + c + 1);
}

TEST_F(SceneObjectTest, StartsWithTheDefaults) {
  const SceneObject object;
  EXPECT_EQ(object.GetName(), "NULL-NAME");
  EXPECT_EQ(object.GetResolution(), 32);
  EXPECT_EQ(object.GetBlendMode(), 0);
  // Every property starts at its table default.
  for (int i = 0; i < kObjectPropertyCount; ++i) EXPECT_EQ(object.GetProperty(i), kObjectProperties[i].defaultValue);
  EXPECT_EQ(object.GetColour(0), (Colour{1, 1, 1, 1}));
  EXPECT_EQ(object.GetColour(1), (Colour{0.7f, 0.7f, 0.7f, 1}));
  for (int kind = 0; kind < TextureSlots::kSlotCount; ++kind)
    EXPECT_EQ(table.GetFileName(object.GetTextureIndex(kind)), TextureFallbackName(kind));
  EXPECT_TRUE(object.Geometry().RefillPending());
}

TEST_F(SceneObjectTest, ResolutionSliderAndSmoothIntensity) {
  SceneObject object;
  struct Slider {
    float s;
    int resolution;
  };
  for (const Slider& t :
       {Slider{0, 4}, Slider{1, 256}, Slider{0.5f, 67}, Slider{-3, 256}, Slider{9, 256}, Slider{NAN, 4}}) {
    object.SetResolutionFromSlider(t.s);
    EXPECT_EQ(object.GetResolution(), t.resolution) << t.s;
  }
  object.SetResolution(256);
  // 256 maps back to the slider's end.
  EXPECT_FLOAT_EQ(object.GetResolutionSlider(), 1.0f);
  struct Smooth {
    float a;
    int passes;
  };
  // 0.04 gives 1 pass, 0.35 gives 3 and 1 gives 10; 7 clamps to 10 passes, while the property
  // keeps 7.
  for (const Smooth& t : {Smooth{0.04f, 1}, Smooth{1.0f, 10}, Smooth{0.35f, 3}, Smooth{7, 10}}) {
    object.SetSmoothIntensity(t.a);
    EXPECT_EQ(object.GetSmoothingPasses(), t.passes) << t.a;
    EXPECT_EQ(object.GetProperty(object_property::kSmoothIntensity), t.a);
  }
}

TEST_F(SceneObjectTest, BlendModeFollowsFogAndGlow) {
  SceneObject object;
  // Bit 1 (Fog) gives mode 1 and bit 2 (Glow) gives mode 2, with Glow winning over both; bit 4
  // leaves the mode alone, so 5 gives 1.
  for (auto [flags, mode] : {std::pair{0u, 0}, {1u, 1}, {2u, 2}, {3u, 2}, {4u, 0}, {5u, 1}}) {
    object.SetRenderFlags(flags);
    EXPECT_EQ(object.GetBlendMode(), mode) << flags;
  }
}

TEST_F(SceneObjectTest, SetPropertyIgnoresBadIndicesAndNumbers) {
  SceneObject object;
  object.SetProperty(object_property::kWarpDisplacement, 1.5f);
  // Indices 13 and -1 are ignored.
  object.SetProperty(13, 9);
  object.SetProperty(-1, 9);
  // A NaN is rejected, so the orientation keeps its default of 0.
  object.SetProperty(object_property::kBaseLightOrientation, NAN);
  EXPECT_EQ(object.GetProperty(object_property::kWarpDisplacement), 1.5f);
  EXPECT_EQ(object.GetProperty(object_property::kBaseLightOrientation), 0.0f);
}

// Another object whose every slot, colour and property differs from a fresh one's.
SceneObject Distinct() {
  SceneObject other;
  // Slots 50 + kind, property i = 0.5 + i, resolution 100 and flags 7, all differing from a fresh
  // object.
  for (int kind = 0; kind < TextureSlots::kSlotCount; ++kind) other.SetTextureIndex(kind, 50 + kind);
  other.SetColour(0, {0.1f, 0.2f, 0.3f, 1});
  other.SetColour(1, {0.4f, 0.5f, 0.6f, 1});
  for (int i = 0; i < kObjectPropertyCount; ++i) other.SetProperty(i, 0.5f + static_cast<float>(i));
  other.SetResolution(100);
  other.SetRenderFlags(RenderFlag::Fog | RenderFlag::Glow | RenderFlag::DoubleSided);
  return other;
}

TEST_F(SceneObjectTest, PasteMaterialCopiesOnlyTheMaterial) {
  SceneObject object;
  const SceneObject fresh;
  const SceneObject other = Distinct();
  // Only slots 0..2, properties 3..6 and colour 1 are expected to change; everything else must
  // still match a fresh object.
  object.PasteMaterial(other);
  for (int kind = 0; kind < TextureSlots::kSlotCount; ++kind)
    EXPECT_EQ(object.GetTextureIndex(kind), (kind <= 2 ? other : fresh).GetTextureIndex(kind)) << kind;
  for (int i = 0; i < kObjectPropertyCount; ++i)
    EXPECT_EQ(object.GetProperty(i), (i >= 3 && i <= 6 ? other : fresh).GetProperty(i)) << i;
  EXPECT_EQ(object.GetColour(1), other.GetColour(1));
  // The resolution is not part of the material.
  EXPECT_EQ(object.GetResolution(), 32);
}

TEST_F(SceneObjectTest, PastedMapsKeepTheNameOfAMissingFile) {
  // A document names a Detail Map that cannot be found: the slot shows the fallback but keeps the name.
  SceneObject source;
  MemoryFile file;
  {
    Archive ar(file, Archive::Mode::Store);
    // A hand-written TEXTURES chunk: the tag, one entry, slot 0, then the missing file's name; the
    // test then reads slot 0 back as the Detail slot.
    ar.WriteBytes(std::as_bytes(std::span("TEXTURES", 8)));
    ar.WriteU16(1);
    ar.WriteI32(0);
    ar.WriteString("missing\\rock.jpg");
    ar.Close();
  }
  file.Seek(0);
  Archive ar(file, Archive::Mode::Load);
  source.ReadTextures(ar);
  // NameTable swaps "missing" names for the fallback slot, yet the slot reports the name that was
  // stored.
  ASSERT_EQ(source.GetTextureSlots().FileName(int(MapKind::Detail)), "missing\\rock.jpg");
  SceneObject pasted, copied;
  pasted.PasteMaterial(source);
  // `false` is enough here, since the Detail slot is among those CopyTextureSlots copies without
  // `all`.
  copied.CopyTextureSlots(source.GetTextureSlots(), false);
  EXPECT_EQ(pasted.GetTextureSlots().FileName(int(MapKind::Detail)), "missing\\rock.jpg");
  EXPECT_EQ(copied.GetTextureSlots().FileName(int(MapKind::Detail)), "missing\\rock.jpg");
}

TEST_F(SceneObjectTest, CopyTextureSlotsKeepsTheOwnMapsUnlessAll) {
  const SceneObject fresh;
  const SceneObject other = Distinct();
  SceneObject some, all;
  // Without `all`, kinds 3, 4 and 6 onwards keep their own maps; with it, every slot is copied.
  some.CopyTextureSlots(other.GetTextureSlots(), false);
  all.CopyTextureSlots(other.GetTextureSlots(), true);
  for (int kind = 0; kind < TextureSlots::kSlotCount; ++kind) {
    const bool kept = kind == 3 || kind == 4 || kind >= 6;
    EXPECT_EQ(some.GetTextureIndex(kind), (kept ? fresh : other).GetTextureIndex(kind)) << kind;
    EXPECT_EQ(all.GetTextureIndex(kind), other.GetTextureIndex(kind));
  }
  // Colour 0 is copied either way.
  EXPECT_EQ(some.GetColour(0), other.GetColour(0));
}

TEST_F(SceneObjectTest, CopyFromAndCopyPropertiesCarryTheirParts) {
  SceneObject other = Distinct();
  other.SetName("Lathe1");
  other.SetSecondName("second");
  other.SetFoldWord(1);
  FillGrid(other);
  SceneObject copy;
  // CopyFrom carries the names, fold word and geometry, so the stored chunk comes out byte for
  // byte the same.
  copy.CopyFrom(other);
  EXPECT_EQ(copy.GetName(), "Lathe1");
  EXPECT_EQ(copy.GetSecondName(), "second");
  EXPECT_EQ(copy.GetFoldWord(), 1);
  EXPECT_EQ(copy.Geometry().GetTriangleCount(), 8);
  EXPECT_EQ(stored_part::ChunkBytes(copy), stored_part::ChunkBytes(other));
  SceneObject properties;
  // CopyProperties takes the resolution, flags and slots, but not the name or the geometry.
  properties.CopyProperties(other);
  EXPECT_EQ(properties.GetName(), "NULL-NAME");
  EXPECT_EQ(properties.GetResolution(), 100);
  EXPECT_EQ(properties.GetRenderFlags(), 7u);
  EXPECT_EQ(properties.GetTextureIndex(int(MapKind::WarpMap)), other.GetTextureIndex(int(MapKind::WarpMap)));
  EXPECT_EQ(properties.Geometry().GetVertexCount(), 0);
}

TEST_F(SceneObjectTest, SmoothingPullsASpikeInAndIgnoresLowIntensity) {
  SceneObject object;
  FillGrid(object);
  object.Geometry().Vertices()[4].position.y = 1;
  // 0.005 is too low to move anything; 0.5 pulls the centre spike down without flattening it.
  object.SetSmoothIntensity(0.005f);
  object.SmoothGeometry();
  EXPECT_EQ(object.Geometry().Vertices()[4].position.y, 1);
  object.SetSmoothIntensity(0.5f);
  object.SmoothGeometry();
  const float lowered = object.Geometry().Vertices()[4].position.y;
  EXPECT_LT(lowered, 1);
  EXPECT_GT(lowered, 0);
  // An intensity far outside 0..1 smooths as 1 would, never flinging points away.
  SceneObject wild;
  FillGrid(wild);
  wild.Geometry().Vertices()[4].position.y = 1;
  // Set through SetProperty, so the 100 bypasses SetSmoothIntensity and reaches SmoothGeometry as
  // it is.
  wild.SetProperty(object_property::kSmoothIntensity, 100);
  wild.SmoothGeometry();
  for (const GeometryVertex& v : wild.Geometry().Vertices()) EXPECT_LT(std::fabs(v.position.y), 1.01f);
}

TEST(SceneObjectFaceNormal, FollowsTheWindingAndNeverGivesNaN) {
  // This matches (b - a) x (c - a) = (1, 0, 0) x (0, 0, 1) = (0, -1, 0); reversing the winding
  // gives +y, and collinear points give a zero vector.
  EXPECT_EQ(SceneObject::FaceNormal({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), (Vec3{0, -1, 0}));
  EXPECT_EQ(SceneObject::FaceNormal({0, 0, 1}, {1, 0, 0}, {0, 0, 0}), (Vec3{0, 1, 0}));
  EXPECT_EQ(SceneObject::FaceNormal({0, 0, 0}, {2, 2, 2}, {1, 1, 1}), Vec3{});
}

TEST_F(SceneObjectTest, NearestVertexUVAndPickPoint) {
  SceneObject object;
  float u = -1, v = -1;
  // An empty object finds nothing and leaves u and v as they were.
  EXPECT_FALSE(object.NearestVertexUV({0, 0, 0}, u, v));
  EXPECT_EQ(u, -1);
  FillGrid(object);
  // The nearest vertex to (1.9, 0.3, 1.1) is (2, 0, 1), at c = 2 and r = 1, with paint pair (1,
  // 0.5).
  ASSERT_TRUE(object.NearestVertexUV({1.9f, 0.3f, 1.1f}, u, v));
  EXPECT_EQ(u, 1.0f);
  EXPECT_EQ(v, 0.5f);
  Vec3 point;
  float distance = 0;
  // A ray from y = 3 straight down meets the y = 0 grid at a distance of 3.
  ASSERT_TRUE(object.PickPoint({{0.5f, 3, 0.5f}, {0, -1, 0}}, point, distance));
  EXPECT_NEAR(distance, 3, 1e-5f);
  EXPECT_NEAR(point.x, 0.5f, 1e-5f);
  // The surface lies behind this ray's origin.
  EXPECT_FALSE(object.PickPoint({{0.5f, 3, 0.5f}, {0, 1, 0}}, point, distance));
}

TEST_F(SceneObjectTest, DisplacementSamplesTheMapBilinearly) {
  // A 2 x 1 map: first byte 0 on the left, 255 on the right.
  platform::RefPtr<platform::Texture> map;
  // In a 2 x 1 A8R8G8B8 map, texel 1 starts at byte 4.
  ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, platform::Format::A8R8G8B8, platform::Pool::Managed, map.Put()),
            platform::Status::Ok);
  platform::LockedRect locked;
  ASSERT_EQ(map->LockRect(0, &locked, nullptr, 0), platform::Status::Ok);
  static_cast<uint8_t*>(locked.bits)[0] = 0;
  static_cast<uint8_t*>(locked.bits)[4] = 255;
  map->UnlockRect(0);
  SceneObject object;
  object.Geometry().Allocate(4, 0);
  // Sampling at u 0, 0.25 and 1, and at a fourth vertex with u NaN and v -infinity.
  for (float u : {0.0f, 0.25f, 1.0f, NAN}) object.Geometry().AddVertex(At(0, 0, 0, u, 0));
  object.Geometry().Vertices()[3].v2 = -INFINITY;
  // The scale is 2 and the offset -0.5: u 0 samples 0 and gives y = -1, u 0.25 samples 0.5 and
  // gives 0, and u 1 samples 1 and gives 1; the non-finite pair samples like u 0.
  ASSERT_TRUE(object.Displace(2, -0.5f, map.get()));
  // The normal is up: y = 2 * (-0.5 + s).
  const float expected[] = {-1, 0, 1, -1};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(object.Geometry().Vertices()[i].position.y, expected[i], 1e-5f) << i;
  EXPECT_TRUE(object.Geometry().RefillPending());
}

TEST_F(SceneObjectTest, DisplacementWithoutAReadableMapChangesNothing) {
  SceneObject object;
  FillGrid(object);
  // With no map given and no texture in the Kelpa Map slot, nothing is read.
  EXPECT_FALSE(object.Displace(1, 0));
  platform::RefPtr<platform::Texture> bump;
  ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, platform::Format::V8U8, platform::Pool::Managed, bump.Put()),
            platform::Status::Ok);
  // A V8U8 bump texture is not read as a height map.
  EXPECT_FALSE(object.Displace(1, 0, bump.get()));
  // The Kelpa Map slot's texture, held locked elsewhere, cannot be read either.
  platform::RefPtr<platform::Texture> kelpa;
  device->CreateTexture(2, 2, 1, 0, platform::Format::A8R8G8B8, platform::Pool::Managed, kelpa.Put());
  table.textures[object.GetTextureIndex(int(MapKind::KelpaMap))] = kelpa;
  platform::LockedRect held;
  kelpa->LockRect(0, &held, nullptr, 0);
  EXPECT_FALSE(object.Displace(1, 0));
  kelpa->UnlockRect(0);
  for (const GeometryVertex& v : object.Geometry().Vertices()) EXPECT_EQ(v.position.y, 0);
  // Once unlocked the slot's map is read, and vertex 0 ends at y = 0.5.
  EXPECT_TRUE(object.Displace(1, 0.5f));
  EXPECT_EQ(object.Geometry().Vertices()[0].position.y, 0.5f);
}

TEST_F(SceneObjectTest, LinkedColoursRefillOnlyWhenTheyChange) {
  SceneObject object;
  FillGrid(object);
  SceneObject linked = Distinct();
  // The first sync creates one vertex buffer and leaves no refill pending.
  object.SyncLinkedColours(*device, linked.GetTextureSlots());
  EXPECT_FALSE(object.Geometry().RefillPending());
  EXPECT_EQ(device->CallCount("CreateVertexBuffer"), 1u);
  device->ClearRecord();
  object.SyncLinkedColours(*device, linked.GetTextureSlots());
  // Syncing unchanged colours makes no device calls at all.
  EXPECT_EQ(device->Calls().size(), 0u);
  linked.SetColour(1, {1, 0, 0, 1});
  object.SyncLinkedColours(*device, linked.GetTextureSlots());
  EXPECT_FALSE(object.Geometry().RefillPending());
  uint8_t* bytes = nullptr;
  ASSERT_EQ(object.Geometry().GetDeviceVertexBuffer()->Lock(0, 0, &bytes, 0), platform::Status::Ok);
  uint32_t specular = 0;
  // Colour 1 is written to the specular colour at byte 28 of the vertex, swizzled and packed.
  std::memcpy(&specular, bytes + 28, 4);
  object.Geometry().GetDeviceVertexBuffer()->Unlock();
  EXPECT_EQ(specular, (Colour{1, 0, 0, 1}.Swizzle().ToPacked()));
  // Without vertices nothing is made.
  SceneObject empty;
  device->ClearRecord();
  // An object without vertices makes no device calls.
  empty.SyncLinkedColours(*device, linked.GetTextureSlots());
  EXPECT_EQ(device->Calls().size(), 0u);
}

TEST_F(SceneObjectTest, ReloadMissingTexturesReentersTheirNames) {
  SceneObject object;
  // Only the Highlight slot is marked unloaded, so exactly one name is entered again.
  table.unloaded[object.GetTextureIndex(int(MapKind::Highlight))] = true;
  const int before = table.adds;
  object.ReloadMissingTextures();
  EXPECT_EQ(table.adds, before + 1);
}

// Answers dialogs from fixed replies.
class ScriptedDialogs : public platform::DialogHost {
 public:
  // Message boxes are always cancelled.
  platform::DialogAnswer ShowMessage(const std::string&, const std::string&, platform::MessageButtons,
                                     platform::MessageIcon) override {
    return platform::DialogAnswer::Cancel;
  }
  // Records the request and returns the scripted file, which is none until a test sets one.
  std::optional<std::string> ChooseFile(const platform::FileDialogRequest& request) override {
    lastRequest = request;
    return file;
  }
  // Records the starting colour and returns the scripted one.
  std::optional<platform::RgbColour> ChooseColour(platform::RgbColour initial) override {
    lastColour = initial;
    return colour;
  }
  std::optional<std::string> EnterText(const std::string&, const std::string&) override { return std::nullopt; }
  bool EditForm(platform::FormRequest&) override { return false; }

  std::optional<std::string> file;
  std::optional<platform::RgbColour> colour;
  platform::FileDialogRequest lastRequest;
  platform::RgbColour lastColour;

 private:
  // The program's dialog host while it lives.
  DialogHostScope scope_{this};
};

TEST_F(SceneObjectTest, ChoosingAColourOrMapAndCancelling) {
  ScriptedDialogs dialogs;
  SceneObject object;
  // No scripted colour means the choice is cancelled; the dialog still opened on colour 1.
  EXPECT_EQ(object.ChooseColour(1), std::nullopt);
  EXPECT_EQ(dialogs.lastColour.r, 178);
  dialogs.colour = platform::RgbColour{255, 0, 51};
  // The chosen colour is returned but not applied.
  EXPECT_EQ(object.ChooseColour(0), dialogs.colour);
  // The choice is only asked for: the colour stays until it is set.
  EXPECT_EQ(object.GetColour(0), SceneObject().GetColour(0));
  object.SetColour(0, {1, 0, 0.2f, 1});
  // Choosing the colour the object already has returns nothing.
  EXPECT_EQ(object.ChooseColour(0), std::nullopt) << "the same colour again";
  // Colour 2 is out of range.
  EXPECT_EQ(object.ChooseColour(2), std::nullopt);
  const int before = object.GetTextureIndex(int(MapKind::BaseColour));
  // A cancelled file dialog leaves the slot alone.
  EXPECT_EQ(object.ChooseTexture(int(MapKind::BaseColour)), std::nullopt);
  EXPECT_EQ(object.GetTextureIndex(int(MapKind::BaseColour)), before);
  EXPECT_EQ(dialogs.lastRequest.initialPath, "maps\\white.jpg");
  dialogs.file = "maps/stone.jpg";
  // A chosen file is returned but not loaded; LoadTexture applies it.
  EXPECT_EQ(object.ChooseTexture(int(MapKind::BaseColour)), dialogs.file);
  EXPECT_EQ(object.GetTextureIndex(int(MapKind::BaseColour)), before);
  object.LoadTexture(int(MapKind::BaseColour), "maps/stone.jpg");
  EXPECT_EQ(table.GetFileName(object.GetTextureIndex(int(MapKind::BaseColour))), "maps/stone.jpg");
  // The choice is remembered for the kind: the next dialog starts there and new objects take it.
  EXPECT_EQ(Setting(SettingsSlot::BaseColourMap), "maps/stone.jpg");
  // A new object's HighlightColour slot takes the remembered base colour map.
  EXPECT_EQ(table.GetFileName(SceneObject().GetTextureIndex(int(MapKind::HighlightColour))), "maps/stone.jpg");
}

TEST_F(SceneObjectTest, StoredPartRoundTripsByteForByte) {
  SceneObject original = Distinct();
  original.SetName("Loft7");
  original.SetSecondName("also");
  original.SetPassCount(3);
  const auto bytes = stored_part::ChunkBytes(original);
  SceneObject read;
  const auto result = stored_part::ReadChunkBytes(read, bytes);
  // Reading the object's own bytes logs no damage, ends exactly at the end of the chunk and writes
  // the same bytes again.
  EXPECT_FALSE(result.log.Damaged()) << result.log.Summary();
  EXPECT_EQ(result.endPosition, bytes.size());
  EXPECT_EQ(read.GetName(), "Loft7");
  EXPECT_EQ(read.GetSecondName(), "also");
  EXPECT_EQ(read.GetPassCount(), 3);
  EXPECT_EQ(read.GetColour(0), original.GetColour(0));
  EXPECT_EQ(stored_part::ChunkBytes(read), bytes);
}

// A body written by hand: names, values and properties with the given counts.
std::vector<std::byte> Body(int strings, std::vector<int32_t> values, int properties) {
  MemoryFile file;
  Archive ar(file, Archive::Mode::Store);
  ar.WriteU16(static_cast<uint16_t>(strings));
  for (int i = 0; i < strings; ++i) ar.WriteString("name" + std::to_string(i));
  ar.WriteU16(static_cast<uint16_t>(values.size()));
  for (int32_t v : values) ar.WriteI32(v);
  ar.WriteU16(static_cast<uint16_t>(properties));
  for (int i = 0; i < properties; ++i) ar.WriteF32(0.25f * static_cast<float>(i));
  ar.Close();
  std::vector<std::byte> chunk(16);
  stored_part::PutU32(chunk, 0, SceneObject::kClassId);
  stored_part::PutU32(chunk, 4, 1);
  chunk.insert(chunk.end(), file.bytes().begin(), file.bytes().end());
  stored_part::PutU32(chunk, 8, static_cast<uint32_t>(chunk.size()));
  stored_part::PutU32(chunk, 12, static_cast<uint32_t>(chunk.size()));
  return chunk;
}

TEST_F(SceneObjectTest, StoredBodyHonoursItsCountsAndClampsTheResolution) {
  struct Case {
    int strings;
    std::vector<int32_t> values;
    int properties;
    int resolution;
    std::string secondName;
    float lastProperty;
  };
  // The first value is the resolution: 1000 clamps to 256, while 0 and -7 give 4. The second
  // string is the second name, and with 13 or more properties kWarpDisplacement reads 0.25 * 12 =
  // 3.0.
  const std::vector<Case> cases = {
      {2, {64, 1, 2, 3}, 13, 64, "name1", 3.0f},
      {4, {1000, 1, 2, 3, 99, 98}, 15, 256, "name1", 3.0f},  // extra strings, values, properties skipped
      {1, {0}, 2, 4, "", 0.1f},                              // fewer keep their defaults
      {0, {-7}, 0, 4, "", 0.1f},
  };
  for (const Case& t : cases) {
    SceneObject read;
    const auto input = Body(t.strings, t.values, t.properties);
    const auto result = stored_part::ReadChunkBytes(read, input);
    EXPECT_FALSE(result.log.Damaged()) << result.log.Summary();
    EXPECT_EQ(result.endPosition, input.size());
    EXPECT_EQ(read.GetResolution(), t.resolution);
    EXPECT_EQ(read.GetSecondName(), t.secondName);
    EXPECT_EQ(read.GetProperty(object_property::kWarpDisplacement), t.lastProperty);
  }
}

TEST_F(SceneObjectTest, DamagedBodiesLoseNothingAndUnknownChildrenAreSkipped) {
  const SceneObject original = Distinct();
  const auto full = stored_part::ChunkBytes(original);
  // The body length is read from the low two bytes at offset 12, little-endian.
  const uint32_t bodyLength = static_cast<uint32_t>(full[12]) | static_cast<uint32_t>(full[13]) << 8;
  // Cutting the body at every position short of its end must be logged as damage and leave the
  // object untouched.
  for (size_t body = 0; body + 16 < bodyLength; ++body) {
    SceneObject read;
    read.SetName("kept");
    auto cut = full;
    cut.resize(bodyLength);
    EXPECT_TRUE(stored_part::ReadChunkBytes(read, stored_part::WithBodyCut(cut, body)).log.Damaged()) << body;
    EXPECT_EQ(read.GetName(), "kept");
    EXPECT_EQ(read.GetResolution(), 32);
  }
  SceneObject read;
  // An unknown child inserted at offset 24 is skipped without any damage logged, and the rewrite
  // matches the original.
  const auto input = stored_part::WithUnknownChild(full, 24);
  const auto result = stored_part::ReadChunkBytes(read, input);
  EXPECT_FALSE(result.log.Damaged());
  EXPECT_EQ(result.endPosition, input.size());
  EXPECT_EQ(stored_part::ChunkBytes(read), full);
}

// The flat chunks written by one object, in the order items write them.
std::vector<std::byte> FlatBytes(const SceneObject& object) {
  MemoryFile file;
  Archive ar(file, Archive::Mode::Store);
  object.WriteTextures(ar);
  object.WriteProperties(ar);
  object.WriteName(ar);
  ar.Close();
  return file.bytes();
}

TEST_F(SceneObjectTest, FlatChunksRoundTrip) {
  SceneObject original = Distinct();
  original.SetName("Flat");
  const auto bytes = FlatBytes(original);
  EXPECT_EQ(std::memcmp(bytes.data(), "TEXTURES", 8), 0);
  MemoryFile file(bytes);
  Archive ar(file, Archive::Mode::Load);
  SceneObject read;
  read.ReadTextures(ar);
  read.ReadProperties(ar);
  read.ReadName(ar);
  // Reading the three chunks back uses up every byte.
  EXPECT_EQ(ar.Remaining(), 0u);
  EXPECT_EQ(read.GetName(), "Flat");
  EXPECT_EQ(read.GetColour(1), original.GetColour(1));
  EXPECT_EQ(FlatBytes(read), bytes);
}

TEST_F(SceneObjectTest, FlatChunksAreReadByTagInEitherOrder) {
  SceneObject original = Distinct();
  original.SetName("Either");
  MemoryFile file;
  {
    // The other order: properties, name, then textures with colours.
    Archive ar(file, Archive::Mode::Store);
    original.WriteProperties(ar);
    original.WriteName(ar);
    original.WriteTextures(ar);
    // A trailing word that is no known tag ends ReadFlatChunk's loop.
    ar.WriteU32(0x12345678);
    ar.Close();
  }
  for (const auto& bytes : {file.bytes(), FlatBytes(original)}) {
    MemoryFile input(bytes);
    Archive ar(input, Archive::Mode::Load);
    SceneObject read;
    int chunks = 0;
    while (read.ReadFlatChunk(ar)) ++chunks;
    // Both orders yield exactly three chunks and the same object.
    EXPECT_EQ(chunks, 3);
    EXPECT_EQ(FlatBytes(read), FlatBytes(original));
  }
}

// "TEXTURES" with `entries` names and no colour chunk, then whatever follows.
std::vector<std::byte> TexturesOnly(int entries, const std::vector<std::byte>& after) {
  MemoryFile file;
  Archive ar(file, Archive::Mode::Store);
  ar.WriteBytes(std::as_bytes(std::span("TEXTURES", 8)));
  ar.WriteU16(static_cast<uint16_t>(entries));
  for (int i = 0; i < entries; ++i) {
    ar.WriteI32(i);
    ar.WriteString("maps\\m" + std::to_string(i) + ".jpg");
  }
  ar.WriteBytes(after);
  ar.Close();
  return file.bytes();
}

TEST_F(SceneObjectTest, FlatTexturesWithoutColoursLeaveTheNextChunkInPlace) {
  SceneObject properties = Distinct();
  MemoryFile propertyFile;
  {
    Archive ar(propertyFile, Archive::Mode::Store);
    properties.WriteProperties(ar);
    ar.Close();
  }
  // The property chunk, or nothing, follows the textures.
  for (const auto& after : {propertyFile.bytes(), std::vector<std::byte>{}}) {
    MemoryFile file(TexturesOnly(12, after));
    Archive ar(file, Archive::Mode::Load);
    SceneObject read;
    read.ReadTextures(ar);
    for (int kind = 0; kind < TextureSlots::kSlotCount; ++kind)
      EXPECT_EQ(read.GetTextureSlots().FileName(kind), "maps\\m" + std::to_string(kind) + ".jpg");
    EXPECT_EQ(read.GetColour(0), (Colour{1, 1, 1, 1}));
    // Without a colour chunk the reader stops at the next chunk and consumes none of it.
    EXPECT_EQ(ar.Remaining(), after.size());
    if (after.empty()) continue;
    read.ReadProperties(ar);
    // The property chunk left in place then reads as usual.
    EXPECT_EQ(read.GetResolution(), 100);
    EXPECT_EQ(read.GetProperty(object_property::kWarpDisplacement),
              properties.GetProperty(object_property::kWarpDisplacement));
  }
}

TEST_F(SceneObjectTest, FlatPropertiesSkipExtraValues) {
  MemoryFile file;
  {
    Archive ar(file, Archive::Mode::Store);
    // Six values where fewer are read, and fourteen floats, one more than the thirteen a stored
    // property list carries.
    ar.WriteBytes(std::as_bytes(std::span("OBJPROPR", 8)));
    ar.WriteU16(6);
    for (int32_t v : {12, 2, 3, 1, 77, 78}) ar.WriteI32(v);
    ar.WriteU16(14);
    for (int i = 0; i < 14; ++i) ar.WriteF32(static_cast<float>(i));
    ar.WriteU32(0xC0FFEE);
    ar.Close();
  }
  file.Seek(0);
  Archive ar(file, Archive::Mode::Load);
  SceneObject read;
  read.ReadProperties(ar);
  EXPECT_EQ(read.GetResolution(), 12);
  EXPECT_EQ(read.GetRenderFlags(), 1u);
  // kWarpDisplacement is float 12.
  EXPECT_EQ(read.GetProperty(object_property::kWarpDisplacement), 12.0f);
  // The trailing marker is still read, so the extra values and floats were consumed.
  EXPECT_EQ(ar.ReadU32(), 0xC0FFEEu);
}

}  // namespace
