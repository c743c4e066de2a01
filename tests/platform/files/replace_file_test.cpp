// The replacing write: whole files or none, links and permission bits kept, read-only files refused, no
// temporary file left behind.
#include "platform/files/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/file_size_limit.h"
#include "tests/support/test_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Each test works in a fresh folder. Names lists its top-level entries, which shows whether a
// temporary file was left beside the target.
class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = test_support::FreshTestFolder("replace"); }
  void TearDown() override {
    // Owner permissions are added back before removal, because remove_all cannot delete entries
    // inside a folder its owner may not write to or search.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }

  // Write hands the text to ReplaceFile as a byte span. Put writes with a plain stream, so the
  // starting state does not depend on the code under test.
  static ::Status Write(const fs::path& path, const std::string& text) {
    return ReplaceFile(path, std::as_bytes(std::span(text.data(), text.size())));
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // lstat does not follow links, so on a link this gives the link's own bits. The mask keeps the
  // permission bits along with the setuid, setgid and sticky bits.
  static mode_t Mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename());
    return names;
  }

  fs::path folder_;
};

TEST_F(ReplaceFileTest, WritesTheWholeFileAndLeavesNothingElse) {
  const struct {
    const char* name;
    const char* before;  // null: no file there yet
    std::string after;
  } cases[] = {
      {"new.klp", nullptr, "fresh"},
      {"longer.klp", "a much longer previous text", "short"},
      {"shorter.klp", "x", std::string(300000, 'y')},
      {"emptied.klp", "something", ""},
  };
  // The cases create a file, shrink one, grow one to 300000 bytes and empty one. Each read must
  // equal the new text exactly, so no old tail may survive a shorter write.
  for (const auto& c : cases) {
    if (c.before) Put(folder_ / c.name, c.before);
    const ::Status written = Write(folder_ / c.name, c.after);
    ASSERT_TRUE(written) << c.name << ": " << written.reason();
    EXPECT_EQ(Read(folder_ / c.name), c.after) << c.name;
  }
  // Exactly the four targets remain, so no temporary is left behind after a success.
  EXPECT_EQ(Names(), (std::set<std::string>{"new.klp", "longer.klp", "shorter.klp", "emptied.klp"}));
  // umask can only be read by setting it, so it is set to 0 and then restored. A new file gets
  // 0666 less the mask, for example 0644 for a mask of 022.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(Mode(folder_ / "new.klp"), 0666 & ~mask);
}

TEST_F(ReplaceFileTest, KeepsThePermissionBitsOfTheReplacedFile) {
  // The modes include 0755 with execute bits and 0200, which the owner cannot read. Each mode must
  // come through on the new file unchanged.
  for (const mode_t mode : {0600, 0640, 0664, 0755, 0200}) {
    const fs::path path = folder_ / ("mode_" + std::to_string(mode));
    Put(path, "old");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(Write(path, "new")) << std::oct << mode;
    EXPECT_EQ(Mode(path), mode);
    EXPECT_EQ(Read(path), "new");
  }
}

TEST_F(ReplaceFileTest, WritesThroughSymbolicLinksAndKeepsThem) {
  fs::create_directories(folder_ / "real");
  Put(folder_ / "real" / "doc.klp", "old");
  const struct {
    const char* link;
    fs::path to;
    fs::path target;  // the file that takes the bytes
  } cases[] = {
      {"relative.klp", "real/doc.klp", folder_ / "real" / "doc.klp"},
      {"absolute.klp", folder_ / "real" / "doc.klp", folder_ / "real" / "doc.klp"},
      {"chained.klp", "relative.klp", folder_ / "real" / "doc.klp"},
      {"dangling.klp", "real/new.klp", folder_ / "real" / "new.klp"},
  };
  // All links are made first, because chained.klp points at relative.klp.
  for (const auto& c : cases) fs::create_symlink(c.to, folder_ / c.link);
  // Writing through a link replaces the file at the end of the chain, not the link. The link keeps
  // its exact text, and a dangling link gets its target created.
  for (const auto& c : cases) {
    const std::string text = std::string("through ") + c.link;
    ASSERT_TRUE(Write(folder_ / c.link, text)) << c.link;
    EXPECT_TRUE(fs::is_symlink(folder_ / c.link)) << c.link;
    EXPECT_EQ(fs::read_symlink(folder_ / c.link), c.to) << c.link;
    EXPECT_EQ(Read(c.target), text) << c.link;
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"real", "relative.klp", "absolute.klp", "chained.klp", "dangling.klp"}));
  // Two links that point at each other cannot be resolved, so the write fails with ELOOP's
  // message.
  fs::create_symlink("loop_b", folder_ / "loop_a");
  fs::create_symlink("loop_a", folder_ / "loop_b");
  const ::Status looped = Write(folder_ / "loop_a", "x");
  EXPECT_FALSE(looped);
  EXPECT_EQ(looped.reason(), std::strerror(ELOOP));
}

TEST_F(ReplaceFileTest, RefusesWhatItMayNotReplaceAndLosesNothing) {
  const fs::path readOnly = folder_ / "read_only.klp";
  Put(readOnly, "kept");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  fs::create_directories(folder_ / "folder.klp" / "inside");
  const struct {
    fs::path path;
    const char* why;
  } cases[] = {
      {readOnly, "the file is read-only"},
      {folder_ / "folder.klp", std::strerror(EISDIR)},
      {folder_ / "missing" / "doc.klp", std::strerror(ENOENT)},
  };
  // The read-only file gets a message of its own. A folder and a missing parent folder get the
  // system's messages.
  for (const auto& c : cases) {
    const ::Status refused = Write(c.path, "new");
    ASSERT_FALSE(refused) << c.path;
    // The reason alone: the caller names the file.
    EXPECT_EQ(refused.reason(), c.why) << c.path;
  }
  // After all the refusals, the read-only file keeps its text and mode 0444, the folder keeps its
  // contents, and no other file appears.
  EXPECT_EQ(Read(readOnly), "kept");
  EXPECT_EQ(Mode(readOnly), 0444u);
  EXPECT_TRUE(fs::is_directory(folder_ / "folder.klp" / "inside"));
  EXPECT_EQ(Names(), (std::set<std::string>{"read_only.klp", "folder.klp"}));
}

TEST_F(ReplaceFileTest, AFailedWriteKeepsTheOldFileAndRemovesItsTemporary) {
  // WriteTo puts some bytes into the stream and then fails. ReplaceFile must pass on its reason
  // and discard the partial output.
  class FailingContents : public StreamContents {
   public:
    ::Status WriteTo(std::FILE* stream) const override {
      std::fputs("half", stream);
      return ::Status::Error("the model could not be written");
    }
  };
  const fs::path path = folder_ / "doc.klp";
  Put(path, "old");
  const ::Status failed = ReplaceFile(path, FailingContents());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.reason(), "the model could not be written");
  {
    // A disk that fills up part way.
    FileSizeLimit limit(4096);
    // Under the 4096-byte limit, the 100000-byte write is expected to fail with EFBIG's message.
    const ::Status full = Write(path, std::string(100000, 'z'));
    ASSERT_FALSE(full);
    EXPECT_EQ(full.reason(), std::strerror(EFBIG));
  }
  // Neither failure touched the old file, and no temporary remains.
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"doc.klp"});
}

TEST_F(ReplaceFileTest, ASuccessRemovesTheTemporariesOfKilledWrites) {
  const fs::path path = folder_ / "doc.klp";
  Put(path, "old");
  // What writes killed before their rename left: their temporaries, named after the target.
  for (const char* left : {".doc.klp.saving-a1b2c3", ".doc.klp.saving-zzzzzz"}) Put(folder_ / left, "partial");
  // Files of other names stay, the temporaries of another target among them.
  for (const char* other : {".other.klp.saving-a1b2c3", "doc.klp.saving", ".doc.klp.saving-toolong7"})
    Put(folder_ / other, "not ours");
  // The new text replaces the old one even with stale temporaries lying beside it.
  ASSERT_TRUE(Write(path, "new"));
  EXPECT_EQ(Read(path), "new");
  // The success removed only the names made of a dot, the target's name, ".saving-" and exactly
  // six characters. The other target's temporary, a name without the leading dot and a
  // seven-character suffix all stay.
  EXPECT_EQ(Names(), (std::set<std::string>{"doc.klp", ".other.klp.saving-a1b2c3", "doc.klp.saving",
                                            ".doc.klp.saving-toolong7"}));
}

}  // namespace
}  // namespace platform
