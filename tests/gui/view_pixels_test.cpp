// The perspective and the top view drawn on the GL device, with the grid and a cube, against reference
// pictures (KELPA_UPDATE_REFERENCES=1 rewrites them).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "core/input_handler.h"
#include "draw/line_batch.h"
#include "draw/render_state_bundles.h"
#include "platform/gfx/gl/egl_offscreen.h"
#include "platform/gfx/gl/gl_device.h"
#include "render/elements/gui_frame.h"
#include "render/views/view_ortho.h"
#include "render/views/view_perspective.h"
#include "render/views/view_scene.h"
#include "tests/support/fake_texture_names.h"
#include "tests/support/reference_picture.h"

using namespace platform;

namespace {

// The back buffer and the read-back image are both 160 by 120, and Draw copies 4 bytes per pixel,
// so one row of the image is 640 bytes.
constexpr uint32_t kWidth = 160, kHeight = 120;

// A cube with one flat colour per face, drawn in the opaque pass.
class CubeScene : public ViewScene {
 public:
  // Draws only in pass 0 and never when only the selection is asked for, so each other pass sees
  // no cube; the cube's half size of 0.6 gives an edge of 1.2 centred on the origin.
  void DrawObjects(Device& device, int pass, bool selectedOnly) override {
    if (pass != 0 || selectedOnly) return;
    const float h = 0.6f;
    const Vec3 c[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                       {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    // Each face lists its four corners from c; the index walk 0,1,2,0,2,3 below splits every face
    // into two triangles sharing the 0-2 diagonal.
    const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    const Color colours[6] = {0xFFD04040, 0xFF40D040, 0xFF4040D0, 0xFFD0D040, 0xFFE0E0E0, 0xFF404040};
    std::vector<ColouredVertex> triangles;
    for (int f = 0; f < 6; ++f)
      for (int k : {0, 1, 2, 0, 2, 3}) triangles.push_back({c[faces[f][k]], colours[f]});
    ResetStages(device, 2);
    // With depth testing on, the nearer faces hide the farther ones whatever order the six faces
    // are emitted in.
    device.SetRenderState(RenderState::ZEnable, 1u);
    device.SetVertexShader(kColouredVertexFormat);
    // Six faces of six vertices give 36 vertices, and 36 / 3 gives the 12 triangles passed as the
    // primitive count.
    device.DrawPrimitiveUP(PrimitiveType::TriangleList, uint32_t(triangles.size() / 3), triangles.data(),
                           sizeof(ColouredVertex));
  }
  bool BackgroundOverlay() const override { return false; }
  std::optional<Vec3> NamedObjectCentre(std::string_view) const override { return std::nullopt; }
  const GeometryBuffer* SelectedSurface() const override { return nullptr; }
  TextureNames& Textures() override { return textures; }

  FakeTextureNames textures;
};

class ViewPixelsTest : public ::testing::Test {
 protected:
  // The offscreen context is made once for the whole suite; when it cannot be made, its reason is
  // kept so that SetUp can skip every test with it instead of failing.
  static void SetUpTestSuite() {
    Result<std::unique_ptr<EglOffscreenContext>> made = EglOffscreenContext::Create();
    if (made) {
      context_ = std::move(made.value());
    } else {
      skipReason_ = made.reason();
    }
  }
  static void TearDownTestSuite() { context_.reset(); }

  void SetUp() override {
    if (!context_) GTEST_SKIP() << "no headless GL context: " << skipReason_;
    PresentParameters params;
    params.backBufferWidth = kWidth;
    params.backBufferHeight = kHeight;
    Result<RefPtr<Device>> made = CreateGlDevice({params, {}});
    ASSERT_TRUE(made) << made.reason();
    device = made.value();
    // The shared layout, frame, redraw and option globals are reset for each test, with the view
    // area covering the whole back buffer, so a test's pixels do not depend on the tests run
    // before it.
    g_screenLayout.viewArea = {0, 0, int32_t(kWidth), int32_t(kHeight)};
    g_screenLayout.backBufferWidth = kWidth;
    g_screenLayout.backBufferHeight = kHeight;
    g_guiFrame = {};
    g_redraw = {};
    g_activityOptions = {};
    g_redraw.frame = redraw::kViews;
    // An earlier test's camera verbs may have left one view as the only one to draw.
    g_redraw.singleView = RedrawState::kNoView;
    // Panels are hidden only while a test runs; TearDown shows them again.
    g_panelsShown = false;
    g_lineBatch.Reset();
    g_primitiveBatch.Reset();
  }
  void TearDown() override {
    g_panelsShown = true;
    device.Reset();
  }

  Image Draw(View& view) {
    // Magenta is cleared into every pixel and 1.0 into depth, so any pixel the view leaves
    // untouched keeps 0xFFFF00FF, which the rectangle test relies on.
    device->Clear(0, nullptr, ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil, 0xFFFF00FF, 1.0f, 0);
    device->BeginScene();
    view.Render(*device);
    device->EndScene();
    RefPtr<Surface> back;
    EXPECT_EQ(device->GetBackBuffer(0, BackBufferType::Mono, back.Put()), platform::Status::Ok);
    LockedRect locked;
    EXPECT_EQ(back->LockRect(&locked, nullptr, Lock::ReadOnly), platform::Status::Ok);
    Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels.resize(kWidth * kHeight);
    // Rows are copied one at a time because the locked pitch may be wider than 160 * 4 bytes; row
    // y starts at bits + y * pitch.
    for (uint32_t y = 0; y < kHeight; ++y)
      std::memcpy(&image.At(0, y), static_cast<uint8_t*>(locked.bits) + y * locked.pitch, kWidth * 4);
    back->UnlockRect();
    // Alpha is forced to opaque so that comparisons never depend on what the device leaves in the
    // alpha byte.
    for (uint32_t& p : image.pixels) p |= 0xFF000000;
    return image;
  }

  static std::unique_ptr<EglOffscreenContext> context_;
  static std::string skipReason_;
  RefPtr<Device> device;
  CubeScene scene;
};

std::unique_ptr<EglOffscreenContext> ViewPixelsTest::context_;
std::string ViewPixelsTest::skipReason_;

TEST_F(ViewPixelsTest, PerspectiveViewShowsGridAndCube) {
  PerspectiveView view(scene, 0);
  view.SetFractions(0, 0, 1, 1);
  view.SetViewType(view_type::kPerspective);
  view.HandleCommand("Orbit", "0.45,0.6");
  // The last two arguments, 80 and 60, are the centre of the 160 by 120 back buffer.
  view.HandleCommand("Zoom", "2.5,80,60");
  ExpectMatchesReference(Draw(view), "tests/gui/reference", "view_perspective.png");
}

TEST_F(ViewPixelsTest, TopViewShowsGridAndCube) {
  OrthoView view(scene, 6);
  view.SetFractions(0, 0, 1, 1);
  view.SetViewType(view_type::kTop);
  view.HandleCommand("Zoom", "2,80,60");
  ExpectMatchesReference(Draw(view), "tests/gui/reference", "view_top.png");
}

TEST_F(ViewPixelsTest, DrawingStaysInsideTheViewsRectangle) {
  OrthoView view(scene, 2);
  // Fractions 0.5, 0, 1, 0.5 place the view in the top right quarter: x from 80 to 160 and y from
  // 0 to 60.
  view.SetFractions(0.5f, 0, 1, 0.5f);
  view.SetViewType(view_type::kFront);
  const Image image = Draw(view);
  // Outside the view the clear colour of the back buffer survives; the border is black.
  EXPECT_EQ(image.At(10, 100), 0xFFFF00FFu);
  // Column 79 is the last one left of the view, while column 80 and row 59 are its black border;
  // (120, 30) lies inside the view, where something other than the clear colour is drawn.
  EXPECT_EQ(image.At(79, 10), 0xFFFF00FFu);
  EXPECT_EQ(image.At(80, 10), 0xFF000000u);
  EXPECT_EQ(image.At(120, 59), 0xFF000000u);
  EXPECT_NE(image.At(120, 30), 0xFFFF00FFu);
}

}  // namespace
