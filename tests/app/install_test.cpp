// Installing into a prefix of its own, as `cmake --install` does: the program with its data beside it,
// the desktop entry with its icons, and the document type, so a .klp file opens in Kelpa. Checks that
// need a desktop tool skip when the tool is not there.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/kelpa_run_fixture.h"

namespace {

namespace fs = std::filesystem;

// Outcome of one shell command. The status stays -1 when the pipe cannot be opened or the command
// did not exit normally.
struct Command {
  int status = -1;
  std::string output;  // standard output and standard error
};

// Runs the command through the shell with standard error folded into the same pipe. It reads to
// the end, then decodes pclose's wait status.
Command Shell(const std::string& command) {
  Command result;
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  while (size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), got);
  const int raw = ::pclose(pipe);
  // A command ended by a signal reports -1 rather than an exit code, so it can never pass a check
  // for 0.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

// `command -v` exits 0 only when the name resolves to something runnable. The printed path is
// ignored.
bool HasTool(const std::string& name) { return Shell("command -v " + name).status == 0; }

// Wraps the path in single quotes so that a space in it reaches the shell as one word.
std::string Quoted(const fs::path& path) {
  std::string quoted(1, '\'');
  quoted.append(path.string()).push_back('\'');
  return quoted;
}

class InstallTest : public ::testing::Test {
 protected:
  // One installation for every test of the suite.
  static void SetUpTestSuite() {
    // The process id keeps two runs of the suite at once from sharing a folder. remove_all then
    // clears anything an earlier process with the same id left behind.
    folder_ = new fs::path(fs::temp_directory_path() / ("kelpa_install_" + std::to_string(::getpid())));
    fs::remove_all(*folder_);
    fs::create_directories(*folder_);
    // Installs the build tree into Prefix(). The result is kept rather than asserted, so each test
    // can report it.
    install_ = new Command(Shell(std::string(KELPA_CMAKE_COMMAND) + " --install " + Quoted(KELPA_BINARY_DIR) +
                                 " --prefix " + Quoted(Prefix())));
  }
  // Removes the prefix together with the private home and run folders that the tests made under
  // the same folder.
  static void TearDownTestSuite() {
    fs::remove_all(*folder_);
    delete folder_;
    delete install_;
  }
  // Checked per test rather than in SetUpTestSuite, so a failed install fails every test with the
  // install's output attached.
  void SetUp() override { ASSERT_EQ(install_->status, 0) << install_->output; }

  static fs::path Prefix() { return *folder_ / "prefix"; }
  static fs::path Share() { return Prefix() / "share"; }

  // A desktop of its own: nothing of the user's settings or of other installed programs in front.
  static std::string Desktop() {
    const fs::path home = *folder_ / "home";
    // Every value is quoted, and the string ends in a space so a command can be appended directly,
    // as in Desktop() + "xdg-mime query ...". Share() comes first in XDG_DATA_DIRS, so the
    // installed entry and type are found ahead of the system's.
    return "env HOME=" + Quoted(home) + " XDG_CONFIG_HOME=" + Quoted(home / "config") +
           " XDG_CONFIG_DIRS=" + Quoted(home / "xdg") + " XDG_DATA_HOME=" + Quoted(home / "data") +
           " XDG_DATA_DIRS=" + Quoted(Share().string() + ":/usr/local/share:/usr/share") + " ";
  }

  // Allocated in SetUpTestSuite and freed in TearDownTestSuite; null outside them.
  static fs::path* folder_;
  static Command* install_;
};

fs::path* InstallTest::folder_ = nullptr;
Command* InstallTest::install_ = nullptr;

TEST_F(InstallTest, TheProgramRunsFromItsLinkWithItsDataBesideIt) {
  const fs::path link = Prefix() / "bin" / "kelpa";
  ASSERT_TRUE(fs::is_symlink(link));
  // The program is reached through a link. canonical follows it to the folder of the real binary,
  // where every listed data file must sit.
  const fs::path folder = fs::canonical(link).parent_path();
  for (const char* file : {"GUI.BMP", "GUI_Alpha.BMP", "UserGuide.html", "demo.txt", "maps/white.jpg",
                           "maps/sketch.bmp", "baselights/default.jpg", "highlights/default.jpg", "objects/default.klp",
                           "cursors/cursor_162.bmp", "icons/kelpa-256.png"})
    EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;

  // The installed program opens its default document and, on F1, its own guide.
  const fs::path run = *folder_ / "run";
  fs::create_directories(run);
  std::ofstream(run / "events.txt") << "key down 112\nkey up 112\nclose\n";
  // The single "no" answers the save prompt that the close event raises.
  std::ofstream(run / "answers.txt") << "no\n";
  // With the display variables removed, the headless run cannot reach a display server, and its
  // settings go to the run folder.
  const Command result =
      Shell("env -u DISPLAY -u WAYLAND_DISPLAY KELPA_CONFIG_DIR=" + Quoted(run / "config") + " " + Quoted(link) +
            " --headless --size 160x120 --events " + Quoted(run / "events.txt") + " --answers " +
            Quoted(run / "answers.txt") + " " + Quoted(folder / "objects/default.klp"));
  EXPECT_EQ(result.status, 0) << result.output;
  // The guide is reported as a "help: " line with its full path. That path must be the one beside
  // the resolved binary, not beside the link.
  EXPECT_NE(result.output.find("help: " + (folder / "UserGuide.html").string()), std::string::npos) << result.output;
}

TEST_F(InstallTest, AProgramFolderWithoutItsGuideSaysSoOnF1) {
  const fs::path bare = *folder_ / "bare";
  fs::create_directories(bare);
  // Only the resolved binary is copied, so its folder holds none of the data, the guide included.
  fs::copy_file(fs::canonical(Prefix() / "bin" / "kelpa"), bare / "kelpa", fs::copy_options::overwrite_existing);
  std::ofstream(bare / "events.txt") << "key down 112\nkey up 112\nclose\n";
  std::ofstream(bare / "answers.txt") << "no\n";
  const Command result = Shell("env -u DISPLAY -u WAYLAND_DISPLAY KELPA_CONFIG_DIR=" + Quoted(bare / "config") + " " +
                               Quoted(bare / "kelpa") + " --headless --size 160x120 --events " +
                               Quoted(bare / "events.txt") + " --answers " + Quoted(bare / "answers.txt"));
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("dialog: Cannot open the user guide " + (bare / "UserGuide.html").string() +
                               ": it is missing."),
            std::string::npos)
      << result.output;
  // There is no "help: " line at all, so a missing guide is reported only by the dialog.
  EXPECT_EQ(result.output.find("help: "), std::string::npos);
}

TEST_F(InstallTest, TheDesktopEntryIsValid) {
  if (!HasTool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
  const Command result = Shell("desktop-file-validate " + Quoted(Share() / "applications" / "kelpa.desktop"));
  EXPECT_EQ(result.status, 0) << result.output;
  // The output is checked as well as the status, so any message, even one that leaves the status
  // at 0, fails the test.
  EXPECT_EQ(result.output, "");
}

TEST_F(InstallTest, AKelpaDocumentOpensInKelpa) {
  // Any one of the three tools missing skips the whole test.
  for (const char* tool : {"xdg-mime", "update-mime-database", "update-desktop-database"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " is not installed";
  // Asked under the private desktop, so only the installed data and the system data decide the
  // default.
  const Command application = Shell(Desktop() + "xdg-mime query default application/x-kelpa");
  EXPECT_EQ(application.status, 0) << application.output;
  EXPECT_EQ(application.output, "kelpa.desktop\n");

  // What type a file is, xdg-mime asks the desktop; under GNOME it asks gio, which reads the installed
  // type by its pattern and its magic.
  if (!HasTool("gio")) GTEST_SKIP() << "gio is not installed";
  const fs::path document = *folder_ / "scene.klp";
  // The installed default document is copied under a new name, so its type must come from the .klp
  // pattern or from its content.
  fs::copy_file(Prefix() / "lib" / "kelpa" / "objects" / "default.klp", document, fs::copy_options::overwrite_existing);
  const Command type = Shell(Desktop() + "XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype " + Quoted(document));
  // Only the output is checked; a failing query prints something else and fails here.
  EXPECT_EQ(type.output, "application/x-kelpa\n");
}

TEST_F(InstallTest, TheIconIsDrawnAtEachSize) {
  for (int size : {48, 128, 256}) {
    SCOPED_TRACE(size);
    const std::string side = std::to_string(size);
    const fs::path path = Share() / "icons" / "hicolor" / (side + "x" + side) / "apps" / "kelpa.png";
    // The simplified libpng reader needs a zeroed structure with its version set before the header
    // is read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
    // Asking for RGBA gives four bytes per pixel whatever the file stores, so alpha sits at offset
    // 3.
    image.format = PNG_FORMAT_RGBA;
    // With a row stride of 0 the rows are packed. At size 48 the buffer is 48 × 48 × 4 = 9216
    // bytes.
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    ASSERT_EQ(image.width, static_cast<png_uint_32>(size));
    ASSERT_EQ(image.height, static_cast<png_uint_32>(size));
    // Row-major index. At size 48 the centre (24, 24) reads byte (24 × 48 + 24) × 4 + 3 = 4707.
    auto alpha = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * size + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0) << "the corners are rounded off";
    EXPECT_EQ(alpha(size - 1, size - 1), 0);
    // Both corners must be fully transparent and the centre fully opaque.
    EXPECT_EQ(alpha(size / 2, size / 2), 255);
  }
}

}  // namespace
