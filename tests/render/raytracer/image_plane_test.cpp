// Tests of the image plane and camera rays with and without focus blur.
#include "render/raytracer/image_plane.h"

#include <gtest/gtest.h>

#include "platform/math/matrix.h"
#include "platform/math/vector.h"

namespace {

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// Looking along +z from (0, 0, -5); p = 2 makes the plane at distance 1 half a unit high.
ImagePlane Plane() {
  return ImagePlane::FromView(platform::MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}), 2).value();
}

TEST(ImagePlaneTest, AViewMatrixWithoutAnInverseGivesNoPlane) {
  // An up direction along the view leaves the look-at matrix without a side axis.
  for (const platform::Matrix& view :
       {platform::MatrixLookAtLH({0, 10, 0}, {0, 0, 0}, {0, 1, 0}), platform::Matrix{{}}}) {
    const Result<ImagePlane> plane = ImagePlane::FromView(view, 2);
    EXPECT_FALSE(plane.ok());
    EXPECT_EQ(plane.reason(), "the camera's view matrix has no inverse");
  }
}

TEST(ImagePlaneTest, CornerAndEdgesComeFromTheViewAxes) {
  const ImagePlane plane = Plane();
  ExpectNear(plane.eye, {0, 0, -5});
  ExpectNear(plane.corner, {-0.25f, 0.25f, 1});
  ExpectNear(plane.down, {0, -0.5f, 0});
  ExpectNear(plane.right, {0.5f, 0, 0});
  ExpectNear(plane.Through(0.5f, 0.5f), {0, 0, 1});
  ExpectNear(plane.Through(1, 1), {0.25f, -0.25f, 1});
}

TEST(ImagePlaneTest, FocusBlurMovesTheOriginOnTheLensAndKeepsThePointInFocus) {
  const ImagePlane plane = Plane();
  RandomMT random;
  RayNumbers numbers;
  const QueryRay sharp = CameraRay(plane, 0.3f, 0.7f, {false, 2, 0.5f}, random, numbers);
  EXPECT_EQ(sharp.origin, plane.eye);
  EXPECT_EQ(sharp.direction, plane.Through(0.3f, 0.7f));
  EXPECT_EQ(sharp.mask, ray_mask::kCamera);
  // A lens of no size draws nothing and gives the same ray.
  RandomMT untouched;
  const QueryRay pinhole = CameraRay(plane, 0.3f, 0.7f, {true, 2, 0}, random, numbers);
  EXPECT_EQ(pinhole.origin, sharp.origin);
  EXPECT_EQ(pinhole.direction, sharp.direction);
  EXPECT_EQ(random.NextWord(), untouched.NextWord());
  const Vec3 focus = plane.eye + plane.Through(0.3f, 0.7f) * 2;
  for (int i = 0; i < 20; ++i) {
    const QueryRay blurred = CameraRay(plane, 0.3f, 0.7f, {true, 2, 0.5f}, random, numbers);
    ExpectNear(blurred.origin + blurred.direction, focus);
    EXPECT_NEAR(blurred.origin.z, -5, 1e-5f);  // on the lens, in the plane of the eye
    EXPECT_LE(platform::Length(blurred.origin - plane.eye), 0.5f * 5 * 0.5f * platform::Length(plane.right) * 2);
  }
  EXPECT_GT(numbers.Next(), 22u);
}

}  // namespace
