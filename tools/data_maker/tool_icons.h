// The pictograms of the tool buttons and of the view-header camera controls, drawn into the skin.
#pragma once

#include "tools/data_maker/canvas.h"

namespace data_maker {

// One 24-texel face per tool at the tool table's icon cells (columns 3 .. 9 of rows 0 .. 5).
void DrawToolIcons(Canvas& canvas);
// Centre on the selection, orbit and zoom at (7, 6), (8, 6) and (9, 6) of 24.
void DrawViewControls(Canvas& canvas);

}  // namespace data_maker
