// Draws the skin: the palette row, frames, overlays, handles, header icons and tool faces at their cells.
//
// Skin map (256 x 256 texels; cell (column, row) of size n starts at column * n, row * n):
//   row 0, texels 0-22      the interface palette
//   (1, 1) of 32            element frame            (1, 2) of 16   border frame, 4-texel rim
//   (1, 5) of 32            effective-tool frame     (3, 7) of 32   chosen-tool frame
//   (1, 7) of 16            pressed overlay          (0, 14) of 16  header pressed/hovered overlay
//   (0, 3), (1, 3) of 16    drag and hide buttons    (1, 5), (3, 5) of 16  pin off and on
//   (0, 10), (0, 11) of 8   slider and area handles  (0, 11), (0, 13) of 16  map-button marks
//   (0, 9) of 16            layout-button overlay    (0 .. 5, 15) of 16  the six view layouts
//   (3 .. 9, 0 .. 5) of 24  tool faces               (2, 0) of 24   multi-choice mark
//   (7 .. 9, 6) of 24       view-header controls: centre on the selection, orbit, zoom
// Overlays and frames are drawn as nine-part frames from these cells, so one cell serves faces of any size.
#include "tools/data_maker/skin_art.h"

#include <array>

#include "tools/data_maker/canvas.h"
#include "tools/data_maker/tool_icons.h"

namespace data_maker {

const uint32_t kSkinPalette[23] = {
    0xFF202020,  // 0  spare
    0xFF3C4048,  // 1  screenshot clear colour
    0xFFE8E8E8,  // 2  plain text, view-header text
    0xFF101010,  // 3  text shadow, header outline
    0xFF808080,  // 4  spare
    0xFF202830,  // 5  panel-menu header outline
    0xFF5A6A80,  // 6  spare
    0xFF303848,  // 7  spare
    0xFFFFFFFF,  // 8  caption text
    0xFF000000,  // 9  caption lower outline
    0xFF1A1A1A,  // 10 label text
    0xFFC8CCD0,  // 11 label background
    0xFF343840,  // 12 caption upper outline
    0xFF101010,  // 13 tool-tip text
    0xFFFFF4C0,  // 14 tool-tip outline
    0xFF4080C0,  // 15 spare
    0xFFC04040,  // 16 spare
    0xFF2A2E36,  // 17 menu list background
    0xFF4A6A9A,  // 18 hovered entry
    0xFFE0E0E0,  // 19 entry text
    0xFF70747A,  // 20 disabled entry
    0xFFF0F0F0,  // 21 panel-menu header text
    0xFF8090A0,  // 22 list border and separators
};

namespace {

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kDark = 0xFF101418;
constexpr uint32_t kEdgeLight = 0xFF78889A;
constexpr uint32_t kPanelTop = 0xFF465060;
constexpr uint32_t kPanelBottom = 0xFF2C323C;
constexpr uint32_t kIcon = 0xFFE8ECF0;
constexpr uint32_t kAccent = 0xFFFFB030;

// Texel origin of cell (column, row) of size n.
struct Cell {
  int x, y, n;
};
Cell At(int column, int row, int n) { return {column * n, row * n, n}; }

// Element frame: a dark rim, a light bevel and a fill, opaque to its corners so that a panel drawn again
// covers everything it covered before.
void ElementFrame(Canvas& c, Cell cell) {
  c.Gradient(cell.x, cell.y, cell.n, cell.n, kPanelTop, kPanelBottom);
  c.Outline(cell.x + 1, cell.y + 1, cell.n - 2, cell.n - 2, 1, kEdgeLight);
  c.Outline(cell.x, cell.y, cell.n, cell.n, 1, kDark);
}

// Border frame of 16 texels: a 4-texel rim around a clear middle (it is drawn around content).
void BorderFrame(Canvas& c, Cell cell) {
  c.Fill(cell.x, cell.y, cell.n, cell.n, kClear);
  c.Outline(cell.x, cell.y, cell.n, cell.n, 4, 0xFF5A6470);
  c.Outline(cell.x + 1, cell.y + 1, cell.n - 2, cell.n - 2, 1, kEdgeLight);
  c.Outline(cell.x, cell.y, cell.n, cell.n, 1, kDark);
  c.Outline(cell.x + 3, cell.y + 3, cell.n - 6, cell.n - 6, 1, kDark);
}

// A frame of the given colour two texels wide around a clear middle.
void HighlightFrame(Canvas& c, Cell cell, uint32_t colour) {
  c.Fill(cell.x, cell.y, cell.n, cell.n, kClear);
  c.Outline(cell.x, cell.y, cell.n, cell.n, 2, colour);
}

// A translucent light tint: laid over a face while it is pressed or hovered.
void PressOverlay(Canvas& c, Cell cell) {
  c.Fill(cell.x, cell.y, cell.n, cell.n, 0x50FFFFFF);
  c.Outline(cell.x, cell.y, cell.n, cell.n, 1, 0x90FFFFFF);
}

// A rounded button face for icons.
void Face(Canvas& c, Cell cell) {
  c.Gradient(cell.x + 1, cell.y + 1, cell.n - 2, cell.n - 2, 0xFF5C6878, 0xFF343C48);
  c.Outline(cell.x + 1, cell.y + 1, cell.n - 2, cell.n - 2, 1, kDark);
}

// The six view layouts as split rectangles: one view, two side by side, three columns, two by two, three by
// two, three by three.
void LayoutIcon(Canvas& c, Cell cell, int layout) {
  struct Split {
    int columns, rows;
  };
  constexpr Split kSplits[] = {{1, 1}, {2, 1}, {3, 1}, {2, 2}, {3, 2}, {3, 3}};
  const int x = cell.x + 2, y = cell.y + 2, s = cell.n - 4;
  c.Outline(x, y, s, s, 1, kIcon);
  const Split split = kSplits[layout];
  for (int i = 1; i < split.columns; ++i) c.Fill(x + i * (s - 1) / split.columns, y, 1, s, kIcon);
  for (int j = 1; j < split.rows; ++j) c.Fill(x, y + j * (s - 1) / split.rows, s, 1, kIcon);
}

}  // namespace

platform::Image DrawSkin() {
  Canvas c(kSkinSize, kSkinSize, kClear);

  ElementFrame(c, At(1, 1, 32));
  BorderFrame(c, At(1, 2, 16));
  HighlightFrame(c, At(1, 5, 32), kAccent);     // effective tool
  HighlightFrame(c, At(3, 7, 32), 0xFF80C0FF);  // chosen tool
  PressOverlay(c, At(1, 7, 16));
  PressOverlay(c, At(0, 14, 16));  // header button pressed or hovered

  // Panel title-bar buttons (16 texels): drag, hide, pin off and on.
  Cell drag = At(0, 3, 16), hide = At(1, 3, 16), pin = At(1, 5, 16), pinned = At(3, 5, 16);
  for (Cell cell : {drag, hide, pin, pinned}) Face(c, cell);
  for (int k = 0; k < 3; ++k) c.Line(drag.x + 4, drag.y + 5 + 3 * k, drag.x + 12, drag.y + 5 + 3 * k, 1, kIcon);
  c.Line(hide.x + 5, hide.y + 5, hide.x + 11, hide.y + 11, 1.5f, kIcon);
  c.Line(hide.x + 11, hide.y + 5, hide.x + 5, hide.y + 11, 1.5f, kIcon);
  c.Disc(pin.x + 8, pin.y + 8, 3, 0xFF909AA4);
  c.Disc(pinned.x + 8, pinned.y + 8, 3.5f, kAccent);

  // Slider and area handles (8 texels).
  Cell slider = At(0, 10, 8), area = At(0, 11, 8);
  c.Fill(slider.x + 1, slider.y, 6, 8, kIcon);
  c.Outline(slider.x + 1, slider.y, 6, 8, 1, kDark);
  c.Disc(area.x + 4, area.y + 4, 3.5f, kDark);
  c.Disc(area.x + 4, area.y + 4, 2.2f, kIcon);

  // Map-button marks (16 texels): loaded from a file, and the paint box's current kind.
  Cell fileMark = At(0, 11, 16), kindMark = At(0, 13, 16);
  c.Fill(fileMark.x + 3, fileMark.y + 3, 8, 10, 0xFFF0F0F0);
  c.Outline(fileMark.x + 3, fileMark.y + 3, 8, 10, 1, kDark);
  c.Disc(kindMark.x + 8, kindMark.y + 8, 4, kAccent);

  // View header: layout overlay and the six layout icons.
  c.Outline(0, 9 * 16, 16, 16, 1, 0x80FFFFFF);
  for (int i = 0; i < 6; ++i) LayoutIcon(c, At(i, 15, 16), i);

  // Tool faces (24 texels) in columns 3..9 of rows 0..5, the multi-choice mark at (2, 0) and the view-header
  // camera controls.
  DrawToolIcons(c);
  Cell more = At(2, 0, 24);
  c.Line(more.x + 17, more.y + 21, more.x + 21, more.y + 17, 2, kAccent);
  DrawViewControls(c);

  // The palette goes last: row 0 must hold exactly these colours.
  for (int i = 0; i < 23; ++i) c.Set(i, 0, kSkinPalette[i]);
  return c.image();
}

}  // namespace data_maker
