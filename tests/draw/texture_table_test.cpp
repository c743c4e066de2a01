/*
 * Exercises TextureNameTable, which maps texture file names to numbered slots and loads each file
 * through the loader it is given. The fake loader serves only the listed relative paths, counts
 * each attempt per path, records the mip levels asked for, and makes 8 × 4 textures on the
 * recording device. The tests follow how a name is normalised against the program folder, how a
 * slot is reused, what happens when a load or its fallback fails, and how a full table and clones
 * behave. Later tests cover renames and lazily built bump textures. Two tests at the end use real
 * files: one goes through the device loader, the other checks case-insensitive lookup on disk.
 */
#include "draw/texture_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/gfx/null/recording_device.h"
#include "platform/image/bmp_writer.h"

namespace {

namespace fs = std::filesystem;

// A loader over a fixed set of loadable paths (relative to the program folder, '/' separated); it counts
// every load and makes 8 x 4 textures.
struct FakeFiles {
  // Plays the program folder; the loader turns each requested path back into a '/'-separated key
  // relative to it.
  fs::path folder = "/opt/kelpa";
  std::map<std::string, int> loads;
  std::vector<uint32_t> levelsAsked;
  std::vector<std::string> present;

  // The lambda captures this, so the FakeFiles must outlive the table. In the fixture it is
  // declared first for that reason.
  TextureFileLoader Loader() {
    return [this](platform::Device& device, const fs::path& path, uint32_t levels) -> Result<platform::LoadedTexture> {
      // For example, /opt/kelpa/maps/stone.jpg becomes the key "maps/stone.jpg".
      const std::string relative = path.lexically_relative(folder).generic_string();
      // Each attempt is counted before the presence check, so failed loads show up too; the
      // fallback test relies on this.
      ++loads[relative];
      levelsAsked.push_back(levels);
      if (std::find(present.begin(), present.end(), relative) == present.end())
        return Status::Error("No such file or directory");
      platform::LoadedTexture loaded;
      if (device.CreateTexture(8, 4, levels, 0, platform::Format::A8R8G8B8, platform::Pool::Managed,
                               loaded.texture.Put()) != platform::Status::Ok)
        return Status::Error("no texture");
      loaded.info.width = 8;
      loaded.info.height = 4;
      // The level count is read from the created texture, so a request for 0 levels reports
      // whatever chain the device built.
      loaded.info.mipLevels = loaded.texture->GetLevelCount();
      loaded.info.format = platform::PixelFormat::A8R8G8B8;
      return loaded;
    };
  }
};

class TextureTableTest : public ::testing::Test {
 protected:
  // 123 loadable files, so the capacity test never runs short of real files.
  TextureTableTest() {
    files.present = {"maps/stone.jpg", "maps/default.jpg", "maps/white.jpg"};
    for (int i = 0; i < 120; ++i) files.present.push_back("maps/m" + std::to_string(i) + ".jpg");
    // A device must be set before any load; the no-device test shows that nothing loads without
    // one.
    table.SetDevice(device.get());
  }

  FakeFiles files;
  // Members initialise in declaration order, so files and device exist before the table reads
  // files.folder and files.Loader().
  platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({64, 64});
  TextureNameTable table{files.folder, files.Loader()};
};

// A repeat LoadRelative finds the slot without loading again, while AddName reloads into it. The
// first request asks for 0 levels.
TEST_F(TextureTableTest, AFileIsLoadedOnceByName) {
  const int slot = table.LoadRelative("maps\\stone.jpg", "maps\\default.jpg");
  EXPECT_EQ(slot, 0);
  EXPECT_TRUE(table.IsLoaded(slot));
  EXPECT_EQ(table.GetFileName(slot), "maps\\stone.jpg");
  EXPECT_EQ(table.LoadRelative("maps\\stone.jpg", "maps\\default.jpg"), slot);
  EXPECT_EQ(files.loads["maps/stone.jpg"], 1);
  // AddName of a known name loads the file again into the same slot.
  EXPECT_EQ(table.AddName("maps\\stone.jpg", "maps\\default.jpg"), slot);
  EXPECT_EQ(files.loads["maps/stone.jpg"], 2);
  EXPECT_EQ(table.GetCount(), 1);
  EXPECT_EQ(files.levelsAsked.front(), 0u);
}

// An absolute path under the program folder, different letter case and either separator all
// normalise to the same slot.
TEST_F(TextureTableTest, SpellingsOfOneFileShareASlot) {
  const int slot = table.AddName("maps\\stone.jpg", "");
  for (const char* name : {"/opt/kelpa/maps/stone.jpg", "/OPT/Kelpa\\MAPS\\Stone.JPG", "Maps/STONE.jpg"})
    EXPECT_EQ(table.LoadRelative(name, ""), slot) << name;
  EXPECT_EQ(table.GetCount(), 1);
  // The slot keeps the spelling it was first loaded under, so items saved by index keep their names.
  EXPECT_EQ(table.AddName("MAPS/Stone.JPG", ""), slot);
  EXPECT_EQ(table.GetFileName(slot), "maps\\stone.jpg");
}

// Names under the program folder become relative with backslashes, and dot segments and doubled
// separators are removed. A name outside the folder stays absolute with '/'. A relative "../" name
// stays relative, and a clone name passes through unchanged.
TEST_F(TextureTableTest, NamesAreKeptTidyAndRelativeToTheProgramFolder) {
  const struct {
    const char* name;
    const char* normalised;
  } cases[] = {
      {"/opt/kelpa/maps/x.jpg", "maps\\x.jpg"},
      {"/opt/kelpa/maps/../maps/./x.jpg", "maps\\x.jpg"},
      {"/opt//kelpa/maps/sub/../x.jpg", "maps\\x.jpg"},
      {"maps/../maps/x.jpg", "maps\\x.jpg"},
      {"maps\\x.jpg", "maps\\x.jpg"},
      {"../shared/x.jpg", "..\\shared\\x.jpg"},
      // A sibling folder that merely begins like the program folder is not below it.
      {"/opt/kelpa2/x.jpg", "/opt/kelpa2/x.jpg"},
      {"/opt/kelpa/../other/./x.jpg", "/opt/other/x.jpg"},
      {"?0,Clone?maps\\x.jpg.BMP", "?0,Clone?maps\\x.jpg.BMP"},
  };
  for (const auto& c : cases) EXPECT_EQ(table.NormaliseName(c.name), c.normalised) << c.name;
}

// The missing file falls back to default.jpg, which takes slot 0 under the fallback's name. A
// fallback that names the failed file itself gives 0 rather than looping, and the count of 2 is
// one attempt per call. A name starting with '!' returns 0 without the loader ever being asked.
TEST_F(TextureTableTest, FailedLoadsFallBackWithoutRecursion) {
  const int fallback = table.AddName("missing.jpg", "maps\\default.jpg");
  EXPECT_EQ(table.GetFileName(fallback), "maps\\default.jpg");
  EXPECT_EQ(table.GetCount(), 1);
  EXPECT_EQ(table.AddName("missing.jpg", "MISSING.JPG"), 0);
  EXPECT_EQ(files.loads["missing.jpg"], 2);
  EXPECT_EQ(table.AddName("!never.jpg", "maps\\default.jpg"), 0);
  EXPECT_EQ(files.loads.count("!never.jpg"), 0u);
  EXPECT_EQ(table.Reload("maps\\unknown.jpg", "maps\\white.jpg"), 1);
}

// Slots 0–98 are filled first, then the hundredth name lands in slot 99 and fills the table. Once
// it is full, a new name gives its fallback's slot only if that fallback is already present (99),
// otherwise 0, and its file is never tried. Clone also gives 0 on a full table.
TEST_F(TextureTableTest, AFullTableStillFindsItsNamesAndFallsBackForNewOnes) {
  for (int i = 0; i < 99; ++i) ASSERT_EQ(table.AddName("maps\\m" + std::to_string(i) + ".jpg", ""), i);
  // The hundredth new name is still loaded.
  EXPECT_EQ(table.AddName("maps\\default.jpg", "maps\\default.jpg"), 99);
  EXPECT_EQ(table.GetCount(), TextureNameTable::kCapacity);
  EXPECT_EQ(table.AddName("maps\\m100.jpg", "maps\\default.jpg"), 99);
  EXPECT_EQ(table.AddName("maps\\m101.jpg", "maps\\white.jpg"), 0);
  EXPECT_EQ(files.loads.count("maps/m100.jpg"), 0u);
  // Names already in the table are found, by either call.
  EXPECT_EQ(table.LoadRelative("maps\\m42.jpg", "maps\\default.jpg"), 42);
  EXPECT_EQ(table.AddName("maps\\m7.jpg", "maps\\default.jpg"), 7);
  EXPECT_EQ(table.Clone(3), 0);
  EXPECT_EQ(table.GetCount(), TextureNameTable::kCapacity);
}

// Clones get a running number in their names (?0, ?1) and a one-level texture of their own with
// the source's 8 × 4 size. Asking AddName for a clone name returns the clone's slot. Indices
// outside the three filled slots give 0.
TEST_F(TextureTableTest, ClonesArePaintableOneLevelCopiesWithTheirOwnNames) {
  const int source = table.AddName("maps\\stone.jpg", "");
  const int first = table.Clone(source);
  const int second = table.Clone(source);
  ASSERT_EQ(first, 1);
  ASSERT_EQ(second, 2);
  EXPECT_EQ(table.GetFileName(first), "?0,Clone?maps\\stone.jpg.BMP");
  EXPECT_EQ(table.GetFileName(second), "?1,Clone?maps\\stone.jpg.BMP");
  EXPECT_EQ(table.GetTexture(first)->GetLevelCount(), 1u);
  EXPECT_NE(table.GetTexture(first), table.GetTexture(source));
  const platform::ImageInfo info = table.GetImageInfo(first);
  EXPECT_EQ(info.width, 8u);
  EXPECT_EQ(info.height, 4u);
  EXPECT_EQ(info.mipLevels, 1u);
  // A clone name is never loaded from a file of that name.
  EXPECT_EQ(table.AddName(table.GetFileName(first), ""), first);
  EXPECT_EQ(table.GetTexture(first) != nullptr, true);
  for (int bad : {-1, 3, 100}) EXPECT_EQ(table.Clone(bad), 0) << bad;
}

// A painted copy saved under a file's name is still found by its working name, which undo steps and
// stored copies taken before the save hold; a file renamed away is not, so asking for it loads the file.
TEST_F(TextureTableTest, APaintedCopyKeepsFindingItsEarlierNameAfterASave) {
  // Rename replaces the stored name, yet LoadMap with the old clone name still finds the copy
  // without changing the new name. Once the source is renamed away, "maps\stone.jpg" no longer
  // matches any slot, so the file gets a new slot and a fresh load.
  const int source = table.AddName("maps\\stone.jpg", "");
  const int copy = table.Clone(source);
  const std::string working = table.GetFileName(copy);
  table.Rename(copy, "/docs/pot_i1.BMP");
  EXPECT_EQ(table.GetFileName(copy), "/docs/pot_i1.BMP");
  const Result<int> found = table.LoadMap(working);
  ASSERT_TRUE(found) << found.reason();
  EXPECT_EQ(found.value(), copy);
  EXPECT_EQ(table.GetFileName(copy), "/docs/pot_i1.BMP");
  table.Rename(source, "/docs/stone.bmp");
  const int loads = files.loads["maps/stone.jpg"];
  EXPECT_NE(table.AddName("maps\\stone.jpg", ""), source);
  EXPECT_EQ(files.loads["maps/stone.jpg"], loads + 1) << "the file is loaded afresh";
}

// Without a device, AddName returns 0 and the table stays empty.
TEST_F(TextureTableTest, WithoutADeviceNothingLoads) {
  table.SetDevice(nullptr);
  EXPECT_EQ(table.AddName("maps\\stone.jpg", "maps\\default.jpg"), 0);
  EXPECT_EQ(table.GetCount(), 0);
}

// Slot 0 of an empty table counts as having nothing, just like negative or too-large indices;
// ReleaseBumpTexture must accept all of them.
TEST_F(TextureTableTest, SlotsOutsideTheTableHaveNothing) {
  for (int index : {-1, 0, 99, 100, 150}) {
    EXPECT_EQ(table.GetTexture(index), nullptr);
    EXPECT_FALSE(table.IsLoaded(index));
    EXPECT_EQ(table.GetFileName(index), "");
    EXPECT_EQ(table.GetBumpTexture(index), nullptr) << index;
    table.ReleaseBumpTexture(index);
  }
}

// CreateTexture counts trace the lifetime: 1 for the load and 2 for the V8U8 bump map, which a
// second Get reuses. Releasing and getting again builds a third. Reload creates a fourth and drops
// the bump, so the next Get builds a fifth.
TEST_F(TextureTableTest, BumpTexturesAreBuiltOnceAndReleasedOnReload) {
  const int slot = table.AddName("maps\\stone.jpg", "");
  platform::Texture* bump = table.GetBumpTexture(slot);
  ASSERT_NE(bump, nullptr);
  platform::SurfaceDesc desc;
  bump->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.format, platform::Format::V8U8);
  EXPECT_EQ(desc.width, 8u);
  EXPECT_EQ(table.GetBumpTexture(slot), bump);
  EXPECT_EQ(device->CallCount("CreateTexture"), 2u);
  table.ReleaseBumpTexture(slot);
  ASSERT_NE(table.GetBumpTexture(slot), nullptr);
  EXPECT_EQ(device->CallCount("CreateTexture"), 3u);
  table.Reload("maps\\stone.jpg", "");
  EXPECT_EQ(device->CallCount("CreateTexture"), 4u);
  ASSERT_NE(table.GetBumpTexture(slot), nullptr);
  EXPECT_EQ(device->CallCount("CreateTexture"), 5u);
}

// Writes a real 6 × 3 24-bit BMP under the build folder and loads it through DeviceTextureLoader.
// The folder is removed before and after, so runs don't see each other's files.
TEST(TextureTableFiles, LoadsImageFilesThroughTheDevice) {
  const fs::path folder = fs::path(KELPA_BINARY_DIR) / "texture_table_files";
  fs::remove_all(folder);
  fs::create_directories(folder / "maps");
  platform::Image image;
  image.width = 6;
  image.height = 3;
  image.pixels.assign(18, 0xFF336699);
  ASSERT_TRUE(
      platform::WriteBmpFile(folder / "maps" / "blue.bmp", platform::ViewOf(image), platform::BmpDepth::Bits24).ok());
  platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({64, 64});
  TextureNameTable table(folder, DeviceTextureLoader());
  table.SetDevice(device.get());
  const int slot = table.AddName("maps\\blue.bmp", "maps\\none.bmp");
  ASSERT_TRUE(table.IsLoaded(slot));
  EXPECT_EQ(table.GetImageInfo(slot).width, 6u);
  EXPECT_EQ(table.GetImageInfo(slot).height, 3u);
  EXPECT_EQ(table.GetImageInfo(slot).fileFormat, platform::ImageFileFormat::Bmp);
  // More than one level shows that the device loader builds a mip chain, while the clone has one
  // level.
  EXPECT_GT(table.GetTexture(slot)->GetLevelCount(), 1u);
  const int clone = table.Clone(slot);
  ASSERT_NE(clone, 0);
  platform::SurfaceDesc desc;
  table.GetTexture(clone)->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.format, platform::Format::A8R8G8B8);
  EXPECT_EQ(table.GetTexture(clone)->GetLevelCount(), 1u);
  platform::LockedRect locked;
  ASSERT_EQ(table.GetTexture(clone)->LockRect(0, &locked, nullptr, platform::Lock::ReadOnly), platform::Status::Ok);
  // The first texel of the clone reads back as the written colour, opaque, after the 24-bit round
  // trip.
  EXPECT_EQ(static_cast<const uint32_t*>(locked.bits)[0], 0xFF336699u);
  table.GetTexture(clone)->UnlockRect(0);
  // Neither a missing file nor its missing fallback gives anything but 0.
  EXPECT_EQ(table.AddName("maps\\none.bmp", "maps\\none.bmp"), 0);
  fs::remove_all(folder);
}

// The file on disk is spelled Maps/Stone.JPG. The loader must receive that exact spelling, and
// only once, even though the fallback names the same file in other letter case.
TEST(TextureTablePaths, FilesAreFoundWithoutRegardToCase) {
  const fs::path folder = fs::path(KELPA_BINARY_DIR) / "texture_table_case";
  fs::remove_all(folder);
  fs::create_directories(folder / "Maps");
  std::ofstream(folder / "Maps" / "Stone.JPG") << "x";
  std::vector<fs::path> asked;
  TextureNameTable table(folder,
                         [&](platform::Device&, const fs::path& path, uint32_t) -> Result<platform::LoadedTexture> {
                           asked.push_back(path);
                           return Status::Error("not read");
                         });
  platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({64, 64});
  table.SetDevice(device.get());
  table.AddName("maps\\stone.jpg", "maps\\STONE.jpg");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], folder / "Maps" / "Stone.JPG");
  fs::remove_all(folder);
}

}  // namespace
