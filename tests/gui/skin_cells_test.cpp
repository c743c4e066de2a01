// The skin beside the program has art in every cell the widgets and the tool table draw.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "draw/gui_skin.h"
#include "gui/tools/tool_table.h"
#include "platform/image/image_file.h"

namespace {

// On a failed load the expectation records the reason and an empty image is returned, so the width
// assertion that follows stops the test.
platform::Image LoadData(const char* name) {
  auto decoded = platform::LoadImageFile(std::filesystem::path(KELPA_SOURCE_DIR) / "data" / name);
  EXPECT_TRUE(decoded) << name << ": " << decoded.reason();
  return decoded ? decoded.value().image : platform::Image{};
}

// A cell the interface draws, the cell size it is drawn at, and a name for failure messages.
struct UsedCell {
  std::string what;
  SkinCell cell;
  SkinCellSize size;
};

// Texels of the cell that the alpha image makes at least half opaque.
int CoveredTexels(const platform::Image& alpha, const UsedCell& used) {
  int covered = 0;
  for (int y = used.cell.row * used.size.height; y < (used.cell.row + 1) * used.size.height; ++y)
    for (int x = used.cell.column * used.size.width; x < (used.cell.column + 1) * used.size.width; ++x)
      covered += (alpha.At(uint32_t(x), uint32_t(y)) & 0xFF) >= 0x80;
  return covered;
}

TEST(SkinCells, EveryCellTheInterfaceDrawsHasArt) {
  using namespace skin_cells;
  const platform::Image alpha = LoadData("GUI_Alpha.BMP");
  // The alpha image must be 256 wide before any cell is looked up in it.
  ASSERT_EQ(alpha.width, 256u);
  std::vector<UsedCell> cells = {
      {"element frame", kElementFrame, kFrameSize},
      {"border frame", kBorderFrame, kBorderSize},
      {"pressed overlay", kPressedOverlay, kBorderSize},
      {"effective tool", kEffectiveTool, kFrameSize},
      {"chosen tool", kChosenTool, kFrameSize},
      {"drag panel", kDragPanel, kTitleButtonSize},
      {"hide panel", kHidePanel, kTitleButtonSize},
      {"pin", kPin, kTitleButtonSize},
      {"pinned", kPinned, kTitleButtonSize},
      {"slider handle", kSliderHandle, kHandleSize},
      {"area handle", kAreaHandle, kHandleSize},
      {"file mark", kFileMark, kTitleButtonSize},
      {"active kind mark", kActiveKindMark, kTitleButtonSize},
      {"layout overlay", kLayoutOverlay, kLayoutIconSize},
      {"layout pressed", kLayoutPressed, kLayoutIconSize},
      {"multi-choice mark", kMultiChoiceMark, kControlSize},
      {"centre on selected", kCentreOnSelected, kControlSize},
      {"orbit", kOrbit, kControlSize},
      {"zoom", kZoom, kControlSize},
  };
  // Six layout icons take columns 0 to 5 of the layout icon row.
  for (int layout = 0; layout < 6; ++layout)
    cells.push_back({"layout " + std::to_string(layout), {layout, kLayoutIconRow}, kLayoutIconSize});
  // Each tool's icon is read from its table entry at the control size.
  for (const ToolDef& tool : ToolTable())
    cells.push_back({std::string(tool.displayName), {tool.iconColumn, tool.iconRow}, kControlSize});
  // More than 8 covered texels is needed, so a cell holding only stray texels still fails.
  for (const UsedCell& used : cells) EXPECT_GT(CoveredTexels(alpha, used), 8) << used.what;
}

}  // namespace
