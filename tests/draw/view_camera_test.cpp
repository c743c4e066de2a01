// The orbit camera: field of view and planes, picking rays against projected points, plane points, flips.
#include "draw/view_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "draw/view_axes.h"
#include "modelling/surfaces/geometry_buffer.h"
#include "platform/math/angles.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "tests/support/recording_device_helpers.h"

using namespace platform;

namespace {

using platform::kPi;

// SetUp sets the shared screen layout: a viewport from (10,20) to (410,320) inside a 420 × 330
// back buffer. It also clears the dirty mask. TearDown resets the layout because it is global
// state seen by every test.
class ViewCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_screenLayout = {{10, 20, 410, 320}, 420, 330};
    ViewDirtyMask::Clear();
  }
  void TearDown() override { g_screenLayout = {}; }

  // A perspective camera at distance 20 with zero pitch and yaw, taking the fractions given.
  static ViewCamera Perspective(ViewCamera::Fractions f = {}) {
    return ViewCamera(f, 20, 0, 0, true, CameraType::Perspective);
  }
};

// Near and far planes read back from a left-handed perspective projection.
void PlanesOf(const Matrix& p, float& nearPlane, float& farPlane) {
  // For a left-handed projection m22 = f/(f−n) and m32 = −nf/(f−n), so −m32/m22 gives n and
  // n·m22/(m22−1) gives f. For example, n = 1 and f = 60 give m22 = 60/59.
  nearPlane = -p.m[3][2] / p.m[2][2];
  farPlane = nearPlane * p.m[2][2] / (p.m[2][2] - 1);
}

// The back-buffer pixel a world point lands on through the camera's own matrices.
void ProjectToPixel(const ViewCamera& camera, const Vec3& world, float& px, float& py) {
  // The point is transformed by View then Projection, and the resulting normalised device
  // coordinates are spread over the whole back buffer with y flipped. For example, the centre
  // (0,0) lands on (210,165).
  const Vector4 clip = Transform(world, camera.View() * camera.Projection());
  px = (clip.x / clip.w + 1) * 0.5f * static_cast<float>(g_screenLayout.backBufferWidth);
  py = (1 - clip.y / clip.w) * 0.5f * static_cast<float>(g_screenLayout.backBufferHeight);
}

TEST_F(ViewCameraTest, FieldOfViewStaysBetweenEpsilonAndEightyDegrees) {
  struct Case {
    float zoom, distance, expected;
  };
  // Zoom 1 at distance 20 gives (1/20)·5·π/4 ≈ 0.196. Zoom 100 is capped at 80° (1.396 rad), zoom
  // 0 is floored at 1e-9, and distance 1000 gives 5π/4000.
  for (const Case& c : {Case{0, 20, 1e-9f}, Case{1, 20, 1.0f / 20 * 5 * 0.7853982f}, Case{100, 20, 1.3962635f},
                        Case{1, 1000, 0.0039269910f}}) {
    EXPECT_NEAR(ViewCamera::FieldOfView(c.zoom, c.distance), c.expected, 1e-7f) << c.zoom << " " << c.distance;
  }
}

TEST_F(ViewCameraTest, NearPlaneNeverFallsBelowOne) {
  struct Case {
    float distance, nearPlane, farPlane;
  };
  // The cases show near = max(1, distance − 40) and far = distance + 40. Distance 40.5 would give
  // a near plane of 0.5, which is raised to 1; distance 1000 gives 960 and 1040.
  for (const Case& c : {Case{20, 1, 60}, Case{40.5f, 1, 80.5f}, Case{1000, 960, 1040}}) {
    ViewCamera camera(ViewCamera::Fractions{}, c.distance, 0, 0, true, CameraType::Perspective);
    ASSERT_TRUE(camera.SetupTransforms());
    float n = 0, f = 0;
    // Placing the projection scales only the diagonal x and y terms, so the depth terms keep the planes.
    PlanesOf(camera.Projection(), n, f);
    EXPECT_NEAR(n, c.nearPlane, 1e-3f * c.nearPlane) << c.distance;
    EXPECT_NEAR(f, c.farPlane, 1e-3f * c.farPlane) << c.distance;
  }
}

TEST_F(ViewCameraTest, EyeOrbitsTheTargetAtTheDistance) {
  ViewCamera camera = Perspective();
  camera.target = {1, 2, 3};
  camera.yaw = kPi / 2;
  ASSERT_TRUE(camera.SetupTransforms());
  // Yawing a quarter turn puts the eye 20 units along −x from the target.
  EXPECT_NEAR(Length(camera.Eye() - camera.target), 20, 1e-4f);
  EXPECT_NEAR(camera.Eye().x, 1 - 20, 1e-4f);  // yawed a quarter turn: looking along +x
  EXPECT_EQ(camera.LookAt(), camera.target);
}

TEST_F(ViewCameraTest, RayThroughTheProjectedPixelPassesThroughThePoint) {
  struct Case {
    ViewCamera::Fractions fractions;
    float distance, pitch, yaw;
    Vec3 point;
  };
  const Case cases[] = {
      {{0, 1, 0, 1}, 20, 0, 0, {0, 0, 0}},
      {{0, 1, 0, 1}, 20, 0.3f, -0.7f, {1.5f, -2, 0.5f}},
      {{0.5f, 1, 0, 0.5f}, 20, -0.2f, 2.1f, {-3, 1, 2}},
      {{0, 0.5f, 0.5f, 1}, 1000, kPi / 2, 0, {4, 0, -3}},  // an orthogonal top camera in a quarter
  };
  // Round trip: each point is projected to a pixel, and the ray from that pixel must start at the
  // eye and pass the point within 0.2% of its distance. The cases cover full, half and quarter
  // viewports.
  for (const Case& c : cases) {
    ViewCamera camera(c.fractions, c.distance, c.pitch, c.yaw, c.distance < 100, CameraType::Perspective);
    ASSERT_TRUE(camera.SetupTransforms());
    float px = 0, py = 0;
    ProjectToPixel(camera, c.point, px, py);
    const std::optional<Ray> ray = camera.ScreenToRay(px, py);
    ASSERT_TRUE(ray);
    EXPECT_NEAR(Length(ray->origin - camera.Eye()), 0, 1e-2f);
    // Distance from the point to the ray's line, relative to how far away the point is.
    const Vec3 d = Normalize(ray->direction);
    const Vec3 toPoint = c.point - ray->origin;
    const float off = Length(toPoint - d * Dot(toPoint, d));
    EXPECT_LT(off, 2e-3f * Length(toPoint)) << px << "," << py;
  }
}

TEST_F(ViewCameraTest, PickingRayHitsTheSurfaceAtTheExpectedPoint) {
  GeometryBuffer quad;
  quad.Allocate(4, 2);
  // A 10 × 10 square in the z = 0 plane, built from two triangles.
  for (const Vec3& p : {Vec3{-5, -5, 0}, Vec3{5, -5, 0}, Vec3{-5, 5, 0}, Vec3{5, 5, 0}}) {
    GeometryVertex v;
    v.position = p;
    quad.AddVertex(v);
  }
  quad.AddQuad(0, 1, 2, 3);
  ViewCamera camera(ViewCamera::Fractions{0.25f, 0.75f, 0.1f, 0.9f}, 20, 0.4f, 0.6f, true, CameraType::Perspective);
  ASSERT_TRUE(camera.SetupTransforms());
  for (const Vec3& expected : {Vec3{0, 0, 0}, Vec3{0.8f, -0.5f, 0}, Vec3{-1.2f, 0.9f, 0}}) {
    float px = 0, py = 0;
    ProjectToPixel(camera, expected, px, py);
    Ray ray;
    ASSERT_TRUE(camera.ScreenToRayInViewport(px, py, ray));
    GeometryHit hit;
    ASSERT_TRUE(quad.IntersectRay(ray, hit));
    EXPECT_NEAR(Length(hit.point - expected), 0, 1e-2f);
  }
}

TEST_F(ViewCameraTest, ViewportBordersAreInsideAndOnePixelBeyondIsNot) {
  ViewCamera camera = Perspective({0.25f, 0.75f, 0, 0.5f});
  ASSERT_TRUE(camera.SetupTransforms());
  // Fractions of the 400 × 300 viewport that starts at (10,20): left 10 + 0.25·400 = 110, right 10
  // + 0.75·400 = 310, top 20, bottom 20 + 0.5·300 = 170.
  const PixelRect r = camera.ViewportPixelRect();
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.right, 310);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.bottom, 170);
  struct Case {
    float x, y;
    bool inside;
  };
  // Border pixels count as inside. One pixel past the right or bottom edge is rejected, and the
  // ray passed in stays untouched.
  for (const Case& c : {Case{r.right, r.bottom, true}, Case{r.left, r.top, true}, Case{r.right + 1, r.bottom, false},
                        Case{r.left, r.bottom + 1, false}}) {
    Ray ray{{7, 7, 7}, {7, 7, 7}};
    EXPECT_EQ(camera.ScreenToRayInViewport(c.x, c.y, ray), c.inside) << c.x << "," << c.y;
    if (!c.inside) {
      EXPECT_EQ(ray.origin, (Vec3{7, 7, 7}));
    }
  }
}

TEST_F(ViewCameraTest, EmptyViewportMakesNoTransformsAndNoRay) {
  // Equal left and right fractions leave zero width, so SetupTransforms fails and no ray or plane
  // point is produced; the output argument keeps its value.
  ViewCamera camera = Perspective({0.5f, 0.5f, 0, 1});
  EXPECT_FALSE(camera.SetupTransforms());
  EXPECT_FALSE(camera.ScreenToRay(210, 100));
  Vec3 point{9, 9, 9};
  EXPECT_FALSE(camera.ScreenToPlanePoint(210, 100, point));
  EXPECT_EQ(point, (Vec3{9, 9, 9}));
}

TEST_F(ViewCameraTest, PlanePointLiesOnThePlaneFacingTheCamera) {
  ViewCamera camera(ViewCamera::Fractions{}, 20, 0.5f, 1.0f, true, CameraType::Perspective);
  ASSERT_TRUE(camera.SetupTransforms());
  const PixelRect r = camera.ViewportPixelRect();
  Vec3 centre;
  // The viewport centre maps to the target at the origin. Other pixels land on the plane through
  // the target square to the view direction.
  ASSERT_TRUE(camera.ScreenToPlanePoint((r.left + r.right) / 2, (r.top + r.bottom) / 2, centre));
  EXPECT_NEAR(Length(centre), 0, 1e-3f);
  Vec3 corner;
  ASSERT_TRUE(camera.ScreenToPlanePoint(r.left + 5, r.top + 7, corner));
  EXPECT_NEAR(Dot(corner, Normalize(camera.LookAt() - camera.Eye())), 0, 1e-3f);
  EXPECT_GT(Length(corner), 1);
}

TEST_F(ViewCameraTest, FlippingTurnsOrthogonalCamerasToTheOppositeSide) {
  struct Case {
    CameraType from;
    float pitch, yaw;
    CameraType to;
    float newPitch, newYaw;
  };
  // Front and Back, and Left and Right, swap by adding π to yaw. Top becomes Bottom by negating
  // pitch, and a perspective camera negates both angles. The home angles follow the new ones, and
  // the dirty bit of the new view type is set.
  const Case cases[] = {
      {CameraType::Front, 0, 0, CameraType::Back, 0, kPi},
      {CameraType::Back, 0, kPi, CameraType::Front, 0, 0},
      {CameraType::Left, 0, -kPi / 2, CameraType::Right, 0, kPi / 2},
      {CameraType::Top, kPi / 2, 0, CameraType::Bottom, -kPi / 2, 0},
      {CameraType::Perspective, 0.2f, 0.3f, CameraType::Perspective, -0.2f, -0.3f},
  };
  for (const Case& c : cases) {
    ViewDirtyMask::Clear();
    ViewCamera camera(ViewCamera::Fractions{}, 1000, c.pitch, c.yaw, false, c.from);
    camera.FlipOpposite();
    EXPECT_EQ(camera.viewType, c.to);
    EXPECT_FLOAT_EQ(camera.pitch, c.newPitch);
    EXPECT_FLOAT_EQ(camera.yaw, c.newYaw);
    EXPECT_FLOAT_EQ(camera.homePitch, c.newPitch);
    EXPECT_FLOAT_EQ(camera.homeYaw, c.newYaw);
    EXPECT_EQ(ViewDirtyMask::First(), 1u << static_cast<int>(c.to));
  }
  // Flipping twice returns to Front with yaw exactly 0.
  ViewCamera front(ViewCamera::Fractions{}, 1000, 0, 0, false, CameraType::Front);
  front.FlipOpposite();
  front.FlipOpposite();
  EXPECT_EQ(front.viewType, CameraType::Front);
  EXPECT_EQ(front.yaw, 0);
}

TEST_F(ViewCameraTest, DirtyMaskMarksViewsModuloThirtyTwo) {
  // SetView sets bit n mod 32 and returns the mask, so bits accumulate: 3 gives 0x8, then 33 adds
  // bit 1 for 0xA.
  EXPECT_EQ(ViewDirtyMask::SetView(3), 0x8u);
  EXPECT_EQ(ViewDirtyMask::SetView(33), 0xAu);
  ViewDirtyMask::SetAllSecond();
  EXPECT_EQ(ViewDirtyMask::Second(), 0xFFFFFFFFu);
  ViewDirtyMask::SetAll();
  EXPECT_EQ(ViewDirtyMask::First(), 0xFFFFFFFFu);
  ViewDirtyMask::Clear();
  EXPECT_EQ(ViewDirtyMask::First() | ViewDirtyMask::Second(), 0u);
}

TEST_F(ViewCameraTest, ApplyingHandsTransformsMaterialAndAmbientToTheDevice) {
  RefPtr<RecordingDevice> device = MakeRecordingDevice(420, 330);
  ASSERT_TRUE(device);
  // Fog is switched on first so the test can see ApplyTransforms turn it off.
  device->SetRenderState(RenderState::FogEnable, 1u);
  ViewCamera camera = Perspective();
  ASSERT_TRUE(camera.SetupTransforms());
  // Besides the device transforms, the view matrix is copied into the global current transforms,
  // and world is reset to identity.
  camera.ApplyTransforms(*device);
  const DeviceState& s = device->CurrentState();
  EXPECT_EQ(s.Transform(TransformKind::View), camera.View());
  EXPECT_EQ(s.Transform(TransformKind::Projection), camera.Projection());
  EXPECT_EQ(s.Transform(TransformKind::World), MatrixIdentity());
  EXPECT_EQ(g_currentTransforms.view, camera.View());
  EXPECT_FALSE(s.On(RenderState::FogEnable));
  EXPECT_EQ(s.Get(RenderState::Ambient), 0x00040404u);
  EXPECT_EQ(s.material.diffuse, (ColorValue{1, 1, 1, 1}));
  EXPECT_EQ(s.material.ambient, (ColorValue{1, 1, 1, 0}));
  EXPECT_EQ(s.material.power, 20.0f);
}

TEST_F(ViewCameraTest, PublishedAxesAreUnitUpRightAndViewingDirection) {
  ViewCamera camera(ViewCamera::Fractions{}, 20, 0.3f, 0.9f, true, CameraType::Perspective);
  ASSERT_TRUE(camera.SetupTransforms());
  camera.PublishAxes();
  // The published axes must be unit length and mutually square, with right equal to the normalised
  // cross product of direction and up.
  const Vec3 direction = Normalize(camera.LookAt() - camera.Eye());
  EXPECT_NEAR(Length(g_viewAxes.direction - direction), 0, 1e-5f);
  EXPECT_NEAR(Length(g_viewAxes.right - Normalize(Cross(direction, g_viewAxes.up))), 0, 1e-5f);
  EXPECT_NEAR(Dot(g_viewAxes.up, direction), 0, 1e-5f);
  EXPECT_NEAR(Length(g_viewAxes.up), 1, 1e-5f);
}

}  // namespace
