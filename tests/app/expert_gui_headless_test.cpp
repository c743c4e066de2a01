// End-to-end: with "Expert GUI" (F11) a view's header shows only while the pointer is over one of its controls,
// not anywhere else over the view.
#include <fstream>
#include <iterator>

#include "tests/app/kelpa_run_fixture.h"

namespace {

using ExpertGuiHeadlessTest = KelpaRunFixture;

TEST_F(ExpertGuiHeadlessTest, HeadersShowWhileThePointerIsOverThemAndHideWhenItLeaves) {
  // At 1024 x 768 the top view's layout button sits at its top left corner; (100, 200) is inside the top view,
  // away from its controls.
  const std::string events = "key down 122\nkey up 122\nmouse move 100 200\nframe " + (folder_ / "away.bmp").string() +
                             "\nmouse move 8 8\nframe " + (folder_ / "over.bmp").string() +
                             "\nmouse move 100 200\nframe " + (folder_ / "left.bmp").string() + "\nclose\n";
  const Result result =
      Run("--headless --events '" + Write("events.txt", events) + "' --answers '" + Write("answers.txt", "no\n") + "'");
  EXPECT_EQ(result.status, 0) << result.errors;
  auto read = [this](const char* name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  };
  const std::string away = read("away.bmp"), over = read("over.bmp"), left = read("left.bmp");
  ASSERT_FALSE(away.empty());
  EXPECT_TRUE(over != away) << "the header shows under the pointer";
  EXPECT_TRUE(left == away) << "and hides again when the pointer leaves";
}

}  // namespace
