// The tool cursors beside the program: one 32 by 32 bitmap with alpha per tool, drawn at its hot spot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gui/tools/tool_table.h"
#include "platform/image/bmp_reader.h"

namespace {

// Each tool reads cursor_<cursorId>.bmp, so tools that share a cursor id read the same file.
TEST(ToolCursorFiles, EveryToolHasA32By32CursorDrawnAtItsHotSpot) {
  const std::filesystem::path folder = std::filesystem::path(KELPA_SOURCE_DIR) / "data" / "cursors";
  for (const ToolDef& tool : ToolTable()) {
    SCOPED_TRACE(tool.toolId);
    const std::filesystem::path path = folder / ("cursor_" + std::to_string(tool.cursorId) + ".bmp");
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const Result<platform::DecodedImage> decoded = platform::DecodeBmp(bytes);
    ASSERT_TRUE(decoded) << decoded.reason();
    const platform::Image& image = decoded.value().image;
    ASSERT_EQ(image.width, 32u);
    ASSERT_EQ(image.height, 32u);
    size_t clear = 0, solid = 0;
    // The top byte of each pixel is its alpha. More than 512 of the 1024 pixels must be fully
    // clear, and more than 20 fully solid.
    for (uint32_t pixel : image.pixels) {
      clear += (pixel >> 24) == 0;
      solid += (pixel >> 24) == 0xFF;
    }
    EXPECT_GT(clear, 512u) << "most of a cursor lets the view show through";
    EXPECT_GT(solid, 20u);
    const ToolCursor cursor = FindToolCursor(tool.cursorId).value();
    // The hot spot from FindToolCursor must fall on a pixel with nonzero alpha.
    EXPECT_GT(image.At(uint32_t(cursor.hotSpot.x), uint32_t(cursor.hotSpot.y)) >> 24, 0u) << "the hot spot is drawn";
  }
}

}  // namespace
