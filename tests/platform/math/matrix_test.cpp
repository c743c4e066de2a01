/*
 * Tests the matrix builders by pushing points through them with TransformCoord and comparing
 * against hand-worked results, and by checking identities between builders. The tests rely on the
 * left operand of a product acting first on a point. Tolerant comparisons come from ExpectNear.
 * Exact equality is used only where no rounding can happen, such as multiplying by the identity or
 * transposing twice.
 */
#include "platform/math/matrix.h"

#include <cmath>
#include <numbers>

#include "platform/math/vector.h"
#include "tests/platform/math/math_test_helpers.h"

namespace platform {
namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// Scaling then moving takes (1,1,1) to (2,3,4) and then to (3,4,5). Moving first gives (2,2,2),
// which scales to (4,6,8).
TEST(Matrix, MultiplyAppliesLeftMatrixFirst) {
  const Matrix scale = MatrixScaling(2, 3, 4);
  const Matrix move = MatrixTranslation(1, 1, 1);
  ExpectNear(TransformCoord({1, 1, 1}, scale * move), {3, 4, 5});
  ExpectNear(TransformCoord({1, 1, 1}, move * scale), {4, 6, 8});
  EXPECT_EQ(MatrixMultiply(scale, MatrixIdentity()), scale);
}

// One case per axis: the axis for MatrixRotationAxis, the matching per-axis builder, and the point
// a quarter turn should move along with where it lands.
struct AxisRotationCase {
  Vector3 axis;
  Matrix (*builder)(float);
  Vector3 from, to;
};

// In this left-handed order, a quarter turn about X sends Y to Z, about Y sends Z to X, and about
// Z sends X to Y.
TEST(Matrix, QuarterTurnsMoveAxesInLeftHandedOrder) {
  const AxisRotationCase cases[] = {
      {{1, 0, 0}, MatrixRotationX, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, MatrixRotationY, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, 1}, MatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    ExpectNear(TransformCoord(c.from, c.builder(kHalfPi)), c.to);
    // The arbitrary-axis builder agrees with the per-axis builders, for a long axis too.
    ExpectNear(MatrixRotationAxis(c.axis * 5.0f, 0.7f), c.builder(0.7f));
  }
}

// A third of a turn about (1,1,1) cycles x to y to z. A point on the axis, such as (2,2,2), stays
// where it is.
TEST(Matrix, RotationAboutDiagonalCyclesTheAxes) {
  const Matrix r = MatrixRotationAxis({1, 1, 1}, 2 * std::numbers::pi_v<float> / 3);
  ExpectNear(TransformCoord({1, 0, 0}, r), {0, 1, 0});
  ExpectNear(TransformCoord({0, 1, 0}, r), {0, 0, 1});
  ExpectNear(TransformCoord({2, 2, 2}, r), {2, 2, 2});
}

// An axis of length zero gives the identity, compared exactly rather than within a tolerance.
TEST(Matrix, RotationAboutZeroAxisIsIdentity) { EXPECT_EQ(MatrixRotationAxis({0, 0, 0}, 1.0f), MatrixIdentity()); }

// Because the left operand acts first, this product applies roll about Z, then pitch about X, then
// yaw about Y.
TEST(Matrix, YawPitchRollIsRollThenPitchThenYaw) {
  ExpectNear(MatrixRotationYawPitchRoll(0.3f, -0.4f, 1.1f),
             MatrixRotationZ(1.1f) * MatrixRotationX(-0.4f) * MatrixRotationY(0.3f));
}

TEST(Matrix, InverseUndoesCompositeTransform) {
  const Matrix m = MatrixScaling(2, -0.5f, 3) * MatrixRotationAxis({1, 2, -1}, 0.9f) * MatrixTranslation(4, -7, 2);
  float determinant = 0;
  const auto inverse = MatrixInverse(m, &determinant);
  ASSERT_TRUE(inverse.has_value());
  EXPECT_NEAR(determinant, -3.0f, 1e-4f);  // rotations keep volume; the scaling has product -3
  // The inverse is checked on both sides of the product, and then by a round trip of a point.
  ExpectNear(m * *inverse, MatrixIdentity());
  ExpectNear(*inverse * m, MatrixIdentity());
  ExpectNear(TransformCoord(TransformCoord({1, 2, 3}, m), *inverse), {1, 2, 3});
}

// The projection divides by w, so the round trip is compared with a looser 1e-3 tolerance.
TEST(Matrix, InverseOfProjectionRoundTripsPoints) {
  const Matrix p = MatrixPerspectiveFovLH(1.0f, 1.5f, 0.5f, 100.0f);
  const auto inverse = MatrixInverse(p);
  ASSERT_TRUE(inverse.has_value());
  ExpectNear(TransformCoord(TransformCoord({3, -2, 10}, p), *inverse), {3, -2, 10}, 1e-3f);
}

TEST(Matrix, SingularMatrixHasNoInverseAndZeroDeterminant) {
  // The determinant starts at 1, so the check below shows it was written as 0 even though no
  // inverse is returned.
  float determinant = 1;
  EXPECT_FALSE(MatrixInverse(MatrixScaling(1, 0, 1), &determinant).has_value());
  EXPECT_EQ(determinant, 0.0f);
  Matrix repeatedRow;
  repeatedRow.m[1][0] = 1;
  repeatedRow.m[1][1] = 0;
  EXPECT_FALSE(MatrixInverse(repeatedRow).has_value());
  // A scaling matrix has its determinant equal to the product of its scales: 2 * 3 * 4 = 24.
  EXPECT_FLOAT_EQ(MatrixDeterminant(MatrixScaling(2, 3, 4)), 24.0f);
}

TEST(Matrix, TransposeSwapsRowsAndColumns) {
  Matrix m;
  for (int i = 0; i < 4; ++i) {
    // Every element gets a distinct value i * 4 + j, so any misplaced element shows.
    for (int j = 0; j < 4; ++j) m.m[i][j] = static_cast<float>(i * 4 + j);
  }
  const Matrix t = MatrixTranspose(m);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(t.m[i][j], m.m[j][i]);
  }
  EXPECT_EQ(MatrixTranspose(t), m);
}

TEST(Matrix, TransformCoordDividesByWAndNormalIgnoresTranslation) {
  Matrix halve;
  halve.m[3][3] = 2;  // w = 2 for every point
  ExpectNear(TransformCoord({2, 4, 6}, halve), {1, 2, 3});
  // Transform keeps the homogeneous result undivided, so x stays 2 and w is 2.
  const Vector4 h = Transform(Vector3{2, 4, 6}, halve);
  EXPECT_FLOAT_EQ(h.w, 2.0f);
  EXPECT_FLOAT_EQ(h.x, 2.0f);
  // TransformNormal drops the translation and does not renormalise. The y scale of 3 stretches
  // (0,1,0) to (0,3,0).
  ExpectNear(TransformNormal({0, 1, 0}, MatrixTranslation(5, 5, 5) * MatrixScaling(1, 3, 1)), {0, 3, 0});
  Matrix zeroW;
  zeroW.m[3][3] = 0;
  ExpectNear(TransformCoord({1, 2, 3}, zeroW), {1, 2, 3});  // w of 0 leaves the point undivided
}

struct ProjectionCase {
  const char* name;
  Matrix projection;
  Vector3 point;
  Vector3 expected;
};

// Perspective and orthographic builders map the near plane to z 0, the far plane to z 1, and the
// frustum sides to x and y of -1 or 1. For example, in "fov mid bottom" the point sits at depth 5
// on the lower edge, so y is -1 and z is (5 - 1) * 50 / (5 * 49), about 0.816.
TEST(Matrix, ProjectionsMapFrustumCornersToClipCube) {
  const float fov = 1.2f, aspect = 2.0f, n = 1.0f, f = 50.0f;
  const float t = std::tan(fov / 2);
  const ProjectionCase cases[] = {
      {"fov near centre", MatrixPerspectiveFovLH(fov, aspect, n, f), {0, 0, n}, {0, 0, 0}},
      {"fov far top right", MatrixPerspectiveFovLH(fov, aspect, n, f), {aspect * t * f, t * f, f}, {1, 1, 1}},
      {"fov mid bottom",
       MatrixPerspectiveFovLH(fov, aspect, n, f),
       {0, -t * 5, 5},
       {0, -1, (5 - n) * f / (5 * (f - n))}},
      {"size near corner", MatrixPerspectiveLH(4, 2, 2, 10), {-2, 1, 2}, {-1, 1, 0}},
      {"off-centre near corner", MatrixPerspectiveOffCenterLH(1, 3, -1, 2, 1, 9), {1, -1, 1}, {-1, -1, 0}},
      {"off-centre far corner", MatrixPerspectiveOffCenterLH(1, 3, -1, 2, 1, 9), {27, 18, 9}, {1, 1, 1}},
      {"ortho near corner", MatrixOrthoLH(8, 4, 0.1f, 2), {-4, -2, 0.1f}, {-1, -1, 0}},
      {"ortho far corner", MatrixOrthoLH(8, 4, 0.1f, 2), {4, 2, 2}, {1, 1, 1}},
      {"ortho off-centre", MatrixOrthoOffCenterLH(0, 10, 0, 5, 1, 3), {10, 0, 2}, {1, -1, 0.5f}},
  };
  for (const auto& c : cases) {
    // The trace names the failing case in the test output.
    SCOPED_TRACE(c.name);
    ExpectNear(TransformCoord(c.point, c.projection), c.expected);
  }
}

TEST(Matrix, PerspectiveKeepsViewDepthInW) {
  // Before the divide, w holds the view depth, 7 here.
  const Vector4 h = Transform(Vector3{1, 2, 7}, MatrixPerspectiveFovLH(1.0f, 1.0f, 1.0f, 10.0f));
  EXPECT_FLOAT_EQ(h.w, 7.0f);
}

// With the eye 10 units behind the target along +z, the view puts the eye at the origin and the
// target at (0,0,10). Moving one unit in world x or y moves one unit in view x or y.
TEST(Matrix, LookAtPutsEyeAtOriginAndTargetOnPositiveZ) {
  const Vector3 eye{1, 2, -5}, at{1, 2, 5};
  const Matrix v = MatrixLookAtLH(eye, at, {0, 1, 0});
  ExpectNear(TransformCoord(eye, v), {0, 0, 0});
  ExpectNear(TransformCoord(at, v), {0, 0, 10});
  ExpectNear(TransformCoord({2, 2, -5}, v), {1, 0, 0});  // world +x is view +x (left-handed)
  ExpectNear(TransformCoord({1, 3, -5}, v), {0, 1, 0});

  // Looking down from above along -y with +z as up: world +z becomes view +y.
  const Matrix down = MatrixLookAtLH({0, 10, 0}, {0, 0, 0}, {0, 0, 1});
  ExpectNear(TransformNormal({0, 0, 1}, down), {0, 1, 0});
  // The viewing direction, world -y, becomes view +z, the forward axis.
  ExpectNear(TransformNormal({0, -1, 0}, down), {0, 0, 1});
  ExpectNear(TransformNormal({1, 0, 0}, down), {1, 0, 0});
}

}  // namespace
}  // namespace platform
