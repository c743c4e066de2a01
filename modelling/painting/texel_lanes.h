// Eight texels side by side in the compiler's portable vector types, for the per-texel passes of painting:
// each lane runs the same arithmetic as one texel on its own, so the results are the same bytes. Vectors
// travel by reference: by value they would take different calling conventions in the copies of a pass built
// with and without wide registers.
#pragma once

#include <cstdint>

namespace lanes {

inline constexpr int kCount = 8;
using Floats = float __attribute__((vector_size(32)));
using Ints = int32_t __attribute__((vector_size(32)));  // a comparison's lane is all ones (-1) or all zeros
using Words = uint32_t __attribute__((vector_size(32)));

inline constexpr Ints kIndex = {0, 1, 2, 3, 4, 5, 6, 7};

// table[index[i]] in each lane.
inline void Gather(const float* table, const Ints& index, Floats& values) {
  values = Floats{table[index[0]], table[index[1]], table[index[2]], table[index[3]],
                  table[index[4]], table[index[5]], table[index[6]], table[index[7]]};
}

}  // namespace lanes
