// Half, whole and double π in single precision, as the program turns and measures angles.
#pragma once

#include <numbers>

namespace platform {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kHalfPi = kPi / 2;
inline constexpr float kTwoPi = 2 * kPi;
// Documents and meshes were always made with these floats.
static_assert(kPi == 3.1415927f && kHalfPi == 1.5707964f && kTwoPi == 6.2831855f);

}  // namespace platform
