/*
 * Tests the vector helpers for two, three and four components: normalising, cross and dot
 * products, length, interpolation, and component-wise minimum and maximum. Zero vectors, and
 * vectors too small to have a usable length, must normalise to zero rather than NaN.
 */
#include "platform/math/vector.h"

#include <cmath>
#include <limits>

#include "tests/platform/math/math_test_helpers.h"

namespace platform {
namespace {

TEST(Vector, NormalizeGivesUnitLengthInSameDirection) {
  // (3,0,4) has length 5, so it normalises to (0.6, 0, 0.8).
  const Vector3 n = Normalize(Vector3{3, 0, 4});
  ExpectNear(n, {0.6f, 0, 0.8f});
  EXPECT_NEAR(Length(n), 1.0f, 1e-6f);
  const Vector2 n2 = Normalize(Vector2{0, -2});
  EXPECT_FLOAT_EQ(n2.y, -1.0f);
  const Vector4 n4 = Normalize(Vector4{1, 1, 1, 1});
  EXPECT_FLOAT_EQ(n4.w, 0.5f);
}

TEST(Vector, NormalizeOfZeroOrDenormalVectorIsZeroNotNaN) {
  // denorm_min squared underflows to zero. These vectors therefore have no usable length, and must
  // come back as zero like the zero vector.
  const float tiny = std::numeric_limits<float>::denorm_min();
  for (const Vector3& v : {Vector3{}, Vector3{tiny, 0, 0}, Vector3{0, -tiny, tiny}}) {
    const Vector3 n = Normalize(v);
    EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
    EXPECT_EQ(n, Vector3{});
  }
  EXPECT_EQ(Normalize(Vector4{}), Vector4{});
  const Vector2 n2 = Normalize(Vector2{});
  EXPECT_EQ(n2.x, 0.0f);
  EXPECT_EQ(n2.y, 0.0f);
}

// Cross follows the cyclic order x, y, z, and swapping its arguments negates the result.
TEST(Vector, CrossFollowsAxisOrderAndIsPerpendicular) {
  ExpectNear(Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
  ExpectNear(Cross({0, 1, 0}, {0, 0, 1}), {1, 0, 0});
  ExpectNear(Cross({0, 0, 1}, {1, 0, 0}), {0, 1, 0});
  const Vector3 a{1, 2, 3}, b{-2, 0.5f, 4};
  const Vector3 c = Cross(a, b);
  EXPECT_NEAR(Dot(c, a), 0.0f, 1e-5f);
  EXPECT_NEAR(Dot(c, b), 0.0f, 1e-5f);
  ExpectNear(Cross(b, a), -c);
}

TEST(Vector, DotLengthAndLerp) {
  // 4 - 10 + 18 = 12, and the length of (2,3,6) is the square root of 49, which is 7.
  EXPECT_FLOAT_EQ(Dot(Vector3{1, 2, 3}, Vector3{4, -5, 6}), 12.0f);
  EXPECT_FLOAT_EQ(Length(Vector3{2, 3, 6}), 7.0f);
  EXPECT_FLOAT_EQ(LengthSquared(Vector2{3, 4}), 25.0f);
  EXPECT_FLOAT_EQ(Length(Vector4{1, 1, 1, 1}), 2.0f);
  ExpectNear(Lerp(Vector3{0, 10, -2}, Vector3{4, 20, 2}, 0.25f), {1, 12.5f, -1});
  // t = 1.5 extrapolates past the end: 1 + 1.5 * 2 = 4.
  ExpectNear(Lerp(Vector3{1, 1, 1}, Vector3{3, 3, 3}, 1.5f), {4, 4, 4});
}

TEST(Vector, MinimizeAndMaximizeAreComponentWise) {
  EXPECT_EQ(Minimize({1, 5, -3}, {2, -1, -4}), (Vector3{1, -1, -4}));
  EXPECT_EQ(Maximize({1, 5, -3}, {2, -1, -4}), (Vector3{2, 5, -3}));
}

}  // namespace
}  // namespace platform
