// The "Meta-Merge" dialog: a target face count or a number of divisions. One for the whole program, so
// its values stay between uses; the merge reads only the divisions.
#pragma once

#include <cstdint>

class MetaMergeDialog {
 public:
  static constexpr const char* kTitle = "Meta-Merge";

  // Shows the dialog through the dialog host; true, and the values kept, on OK. False without a host.
  bool DoModal();

  int64_t targetFaces = 20000;
  int64_t divisions = 4;
};

// The program's one dialog.
MetaMergeDialog& TheMetaMergeDialog();
