// The texture-slot set: its body, the name table behind it and damaged bodies.
#include "core/texture_slots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "core/published.h"
#include "core/texture_names.h"
#include "platform/chunks/archive.h"
#include "platform/chunks/chunk_reader.h"
#include "platform/files/archive_error.h"
#include "platform/files/memory_file.h"

namespace {

// A name table over a fixed set of loadable files: one slot per name, fallback when a file is missing.
class FakeTextureNames : public TextureNames {
 public:
  explicit FakeTextureNames(std::set<std::string> files) : files_(std::move(files)) {}

  // Every name is first recorded in asked. A repeated name gets its earlier slot, and a listed
  // file gets the next slot. Any other name retries with its fallback; a missing fallback gives
  // slot 0, which ends the recursion. Example: "baselights\gone.jpg" records itself and
  // "baselights\default.jpg", then returns the slot of the latter.
  int AddName(std::string_view name, std::string_view fallback) override {
    const std::string key(name);
    asked.push_back(key);
    if (auto found = slots_.find(key); found != slots_.end()) return found->second;
    if (files_.count(key)) {
      names_.push_back(key);
      return slots_[key] = static_cast<int>(names_.size()) - 1;
    }
    return name == fallback ? 0 : AddName(fallback, fallback);
  }
  int LoadRelative(std::string_view name, std::string_view fallback) override { return AddName(name, fallback); }
  std::string NormaliseName(std::string_view name) const override { return std::string(name); }
  std::string GetFileName(int index) const override {
    // An index outside the loaded names gives an empty string rather than a name.
    return index >= 0 && index < static_cast<int>(names_.size()) ? names_[index] : std::string();
  }
  bool IsLoaded(int index) const override { return index >= 0 && index < static_cast<int>(names_.size()); }
  platform::Texture* GetTexture(int) const override { return nullptr; }
  int Clone(int) override { return 0; }
  void Rename(int index, std::string_view name) override { names_[static_cast<size_t>(index)] = std::string(name); }
  void ReleaseBumpTexture(int) override {}

  std::vector<std::string> asked;  // every name AddName was given, fallbacks included

 private:
  std::set<std::string> files_;
  std::vector<std::string> names_;
  std::map<std::string, int> slots_;
  // The program's table while it lives.
  Published<TextureNames> published_{g_textureNames, *this};
};

// Every fallback name the slot kinds use is listed here, so a missing map always resolves to a
// loaded file.
const std::set<std::string> kFiles = {"maps\\default.jpg", "baselights\\default.jpg", "highlights\\default.jpg",
                                      "maps\\white.jpg",   "maps\\defaultkelpa.jpg",  "maps\\stone.jpg",
                                      "maps\\bark.png"};

struct Entry {
  int32_t number;
  std::string name;
};
struct ColourEntry {
  uint32_t number;
  Colour colour;
};

// The body is a u16 entry count, each entry as an i32 number and a string, then a u16 colour count
// and each colour as a u32 number and four f32 values. A nonzero entry_count_override replaces the
// stated count so a body can claim more entries than it holds; 0 keeps the real count.
MemoryFile SlotsBody(const std::vector<Entry>& entries, const std::vector<ColourEntry>& colours,
                     uint16_t entry_count_override = 0) {
  MemoryFile file;
  Archive ar(file, Archive::Mode::Store);
  ar.WriteU16(entry_count_override ? entry_count_override : static_cast<uint16_t>(entries.size()));
  for (const Entry& e : entries) {
    ar.WriteI32(e.number);
    ar.WriteString(e.name);
  }
  ar.WriteU16(static_cast<uint16_t>(colours.size()));
  for (const ColourEntry& c : colours) {
    ar.WriteU32(c.number);
    for (float f : {c.colour.c0, c.colour.c1, c.colour.c2, c.colour.c3}) ar.WriteF32(f);
  }
  ar.Close();
  // Rewound so Load reads the body from its first byte.
  file.Seek(0);
  return file;
}

// Entries 0 to 8 carry their own fallback names, except 0 and 3, which name other files; all nine
// are in kFiles.
std::vector<Entry> NineEntries() {
  std::vector<Entry> entries;
  for (int k = 0; k < 9; ++k) entries.push_back({k, std::string(TextureFallbackName(k))});
  entries[0].name = "maps\\stone.jpg";
  entries[3].name = "maps\\bark.png";
  return entries;
}

// Returns the whole chunk, header included; tests compare these bytes to check two slot sets would
// be saved alike.
std::vector<std::byte> Written(const TextureSlots& slots) {
  MemoryFile file;
  StreamItem::WriteChunk(slots, file);
  return file.bytes();
}

// The first 16 bytes of the chunk are its header; everything after them must be the loaded body
// byte for byte.
TEST(TextureSlots, BodyLayoutIsCountNamesCountColours) {
  FakeTextureNames table(kFiles);
  TextureSlots slots;
  MemoryFile body = SlotsBody(NineEntries(), {{0, {1, 0, 0, 1}}, {1, {0, 1, 0, 0.5f}}});
  slots.Load(body);
  const std::vector<std::byte> chunk = Written(slots);
  ASSERT_GE(chunk.size(), 16u);
  const std::vector<std::byte> stored_body(chunk.begin() + 16, chunk.end());
  EXPECT_EQ(stored_body, body.bytes());
}

TEST(TextureSlots, RoundTripsThroughAChunk) {
  FakeTextureNames table(kFiles);
  TextureSlots slots;
  // The fallback "x" never comes into play because stone.jpg is listed.
  slots.SetTexture(2, table.AddName("maps\\stone.jpg", "x"));
  slots.LoadStoredName(5, "maps\\bark.png");
  slots.SetColour(0, {0.25f, 0.5f, 0.75f, 1});
  slots.SetColour(1, {1, 0, 0, 0});
  MemoryFile file;
  StreamItem::WriteChunk(slots, file);
  file.Seek(0);
  TextureSlots read;
  ChunkReadLog log;
  StreamItem::ReadChunk(read, file, log);
  EXPECT_FALSE(log.Damaged()) << log.Summary();
  for (int k = 0; k < 9; ++k) EXPECT_EQ(read.GetTexture(k), slots.GetTexture(k)) << k;
  EXPECT_EQ(read.GetColour(0), slots.GetColour(0));
  EXPECT_EQ(read.GetColour(1), slots.GetColour(1));
  EXPECT_EQ(Written(read), Written(slots));
}

// A missing map points its slot at the fallback texture but keeps its stored name for saving.
// CopySlot carries both parts across, while SetTexture by index replaces the saved name with the
// table's name for that index.
TEST(TextureSlots, MissingMapShowsFallbackButIsSavedUnderItsOwnName) {
  FakeTextureNames table(kFiles);
  std::vector<Entry> entries = NineEntries();
  entries[1].name = "baselights\\gone.jpg";
  MemoryFile body = SlotsBody(entries, {});
  TextureSlots slots;
  slots.Load(body);
  EXPECT_EQ(table.GetFileName(slots.GetTexture(1)), "baselights\\default.jpg");
  EXPECT_EQ(slots.FileName(1), "baselights\\gone.jpg");
  TextureSlots pasted;
  pasted.CopySlot(1, slots);
  EXPECT_EQ(pasted.GetTexture(1), slots.GetTexture(1));
  EXPECT_EQ(pasted.FileName(1), "baselights\\gone.jpg");
  slots.SetTexture(1, slots.GetTexture(0));
  EXPECT_EQ(slots.FileName(1), "maps\\stone.jpg");  // a slot set by index saves the table's name
}

// Entries 9 to 11 are read past so the colour list after them is still found; only the first nine
// names go to the table, and since all nine exist, no fallback is asked for.
TEST(TextureSlots, ExtraEntriesAreReadAndDroppedAndColoursStillFollow) {
  FakeTextureNames table(kFiles);
  std::vector<Entry> entries = NineEntries();
  for (int k = 9; k < 12; ++k) entries.push_back({k, "maps\\extra" + std::to_string(k) + ".jpg"});
  MemoryFile body = SlotsBody(entries, {{1, {0, 0, 1, 1}}});
  TextureSlots slots;
  slots.Load(body);
  std::vector<std::string> expected;
  for (const Entry& e : NineEntries()) expected.push_back(e.name);
  EXPECT_EQ(table.asked, expected);  // entries past the ninth never reach the table
  EXPECT_EQ(slots.GetColour(1), (Colour{0, 0, 1, 1}));
  EXPECT_EQ(slots.FileName(8), std::string(TextureFallbackName(8)));
}

// Both entries name one file, so AddName hands back the same table slot. Slot 6 has no entry, so
// it keeps the 42 set before Load.
TEST(TextureSlots, FewerEntriesLeaveLaterSlotsAsTheyWere) {
  FakeTextureNames table(kFiles);
  TextureSlots slots;
  slots.SetTexture(6, 42);
  MemoryFile body = SlotsBody({{0, "maps\\stone.jpg"}, {1, "maps\\stone.jpg"}}, {});
  slots.Load(body);
  EXPECT_EQ(slots.GetTexture(0), slots.GetTexture(1));  // one file, one table slot
  EXPECT_EQ(slots.GetTexture(6), 42);
}

// Entries numbered 5 and 0xFFFFFFFF are skipped, but their four floats are still read, so the
// entry for colour 0 after them lands correctly.
TEST(TextureSlots, ColourNumbersOtherThanZeroAndOneAreSkipped) {
  FakeTextureNames table(kFiles);
  TextureSlots slots;
  MemoryFile body =
      SlotsBody({}, {{1, {1, 1, 1, 1}}, {5, {9, 9, 9, 9}}, {0xFFFFFFFF, {8, 8, 8, 8}}, {0, {0, 1, 0, 1}}});
  slots.Load(body);
  EXPECT_EQ(slots.GetColour(0), (Colour{0, 1, 0, 1}));
  EXPECT_EQ(slots.GetColour(1), (Colour{1, 1, 1, 1}));
}

// Every case throws ArchiveError, and colour 0 keeps the value set before Load. An entry count
// beyond the body leaves slot 0 with the fresh set's empty name. In the other two cases the
// failure comes in the colour list, after slot 0's name was already taken from the body.
TEST(TextureSlots, BadBodiesFailCleanlyAndKeepWhatWasRead) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    MemoryFile body;
    std::string first_name_after;
  } cases[] = {
      {"entry count beyond body", SlotsBody({{0, "maps\\stone.jpg"}}, {}, 65535), ""},
      {"colour count beyond body", SlotsBody({{0, "maps\\stone.jpg"}}, {{0, {1, 1, 1, 1}}}), "maps\\stone.jpg"},
      {"non-finite colour", SlotsBody({{0, "maps\\stone.jpg"}}, {{0, {nan, 0, 0, 0}}}), "maps\\stone.jpg"},
  };
  // The second case claims two colour entries but stores one.
  {
    std::vector<std::byte> bytes = cases[1].body.bytes();
    // The colour count follows the u16 entry count, the entry's i32 number, one length byte and
    // the 14 characters of the name, so it sits at byte 21; its low byte is raised to 2.
    const size_t colour_count_at = 2 + 4 + 1 + std::string("maps\\stone.jpg").size();
    bytes[colour_count_at] = std::byte{2};
    cases[1].body = MemoryFile(bytes);
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTextureNames table(kFiles);
    TextureSlots slots;
    // A known colour is set first so the test can see that a failed Load leaves it alone.
    slots.SetColour(0, {0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_THROW(slots.Load(c.body), ArchiveError);
    EXPECT_EQ(slots.FileName(0), c.first_name_after);
    EXPECT_EQ(slots.GetColour(0), (Colour{0.5f, 0.5f, 0.5f, 0.5f}));
  }
}

// Kinds 0 to 8 each map to a settings slot and fallback file; kind 9 is past the table and throws
// out_of_range.
TEST(TextureSlots, FallbackOfEachMapKindComesFromItsSettingsEntry) {
  using enum SettingsSlot;
  const struct {
    int kind;
    SettingsSlot slot;
    const char* file;
  } cases[] = {
      {0, DetailMap, "maps\\default.jpg"},          {1, BaseLightMap, "baselights\\default.jpg"},
      {2, HighlightMap, "highlights\\default.jpg"}, {3, BaseColourMap, "maps\\white.jpg"},
      {4, KelpaMap, "maps\\defaultkelpa.jpg"},      {5, KelpaMap, "maps\\defaultkelpa.jpg"},
      {6, BaseColourMap, "maps\\white.jpg"},        {7, BaseColourMap, "maps\\white.jpg"},
      {8, KelpaMap, "maps\\defaultkelpa.jpg"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(TextureSettingsSlot(c.kind) == c.slot) << c.kind;
    EXPECT_EQ(TextureFallbackName(c.kind), c.file);
  }
  EXPECT_THROW(TextureFallbackName(9), std::out_of_range);
}

// A surface-like parent holding two slot sets, to cut a document of real parts short anywhere.
class TwoSlotSets : public StreamItem {
 public:
  uint32_t GetTypeTag() const override { return 0x3D010001; }
  void Save(File&) const override {}
  void Load(File&) override {}
  void WriteChildren(File& file) const override {
    for (const TextureSlots& part : parts) WriteChunk(part, file);
  }
  // Hands out parts[0], then parts[1], for slot-set tags only; any other tag or a third slot set
  // gets null.
  StreamItem* CreateChild(uint32_t tag, uint32_t) override {
    return tag == TextureSlots::kClassId && created < 2 ? &parts[created++] : nullptr;
  }

  TextureSlots parts[2];
  int created = 0;
};

// The document is cut at every length short of its full size, and every cut must be flagged as
// damaged.
TEST(TextureSlots, EveryTruncatedDocumentKeepsWhatLiesBeforeTheCut) {
  FakeTextureNames table(kFiles);
  TwoSlotSets written;
  // Nine distinct names let the test count how many names a cut document got through, in order.
  for (int k = 0; k < 9; ++k) written.parts[0].LoadStoredName(k, "maps\\part0_" + std::to_string(k) + ".jpg");
  written.parts[0].SetColour(1, {1, 0.5f, 0.25f, 0});
  written.parts[1].LoadStoredName(4, "maps\\part1.jpg");
  written.parts[1].SetColour(0, {0, 0, 1, 1});
  MemoryFile whole;
  StreamItem::WriteChunk(written, whole);
  const std::vector<std::byte>& bytes = whole.bytes();
  // The first part's header starts at 16; its 16-bit size at offset 8 is added, so first_end is
  // where the first part ends and the second part's header begins.
  const size_t first_end = 16 + static_cast<size_t>(std::to_integer<uint8_t>(bytes[16 + 8])) +
                           (static_cast<size_t>(std::to_integer<uint8_t>(bytes[16 + 9])) << 8);
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    MemoryFile cut(std::vector<std::byte>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)));
    TwoSlotSets read;
    ChunkReadLog log;
    StreamItem::ReadChunk(read, cut, log);
    EXPECT_TRUE(log.Damaged());
    // A part whose header lies before the cut is read as far as the cut; its names are read in order.
    EXPECT_EQ(read.created, (length >= 32 ? 1 : 0) + (length >= first_end + 16 ? 1 : 0));
    int names = 0;
    while (names < 9 && read.parts[0].FileName(names) == written.parts[0].FileName(names)) ++names;
    // The slots after them keep what they had before the read.
    for (int k = names; k < 9; ++k) EXPECT_EQ(read.parts[0].FileName(k), TextureSlots().FileName(k)) << k;
    // Once the first part lies wholly before the cut, it must come back equal to what was written.
    if (length >= first_end) {
      EXPECT_EQ(read.parts[0], written.parts[0]);
    }
    // Until the second part's 16-byte header is whole, that part is never created and stays a
    // fresh slot set.
    if (length < first_end + 16) {
      EXPECT_EQ(read.parts[1], TextureSlots());
    }
  }
}

}  // namespace
