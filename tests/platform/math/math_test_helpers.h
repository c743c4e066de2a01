// Approximate comparisons of math records for the math tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/math/types.h"

namespace platform {

// Each component is checked separately, so a failure names the one that differs. The tolerance is
// absolute, not relative.
inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(const Matrix& actual, const Matrix& expected, float tolerance = 1e-5f) {
  for (int i = 0; i < 4; ++i) {
    // The row and column digits are streamed together, so "element 23" means row 2, column 3.
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "element " << i << j;
  }
}

}  // namespace platform
