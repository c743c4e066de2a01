// A four-view frame of 100 lathes (resolution 32) at 1024x768 on the headless GL device, against the same
// triangles drawn once per view with the plainest state, in the same run; the ratio is a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "draw/device_render_state.h"
#include "draw/render_state_bundles.h"
#include "draw/view_camera.h"
#include "modelling/surfaces/object_render.h"
#include "modelling/surfaces/scene_object.h"
#include "platform/gfx/gl/egl_offscreen.h"
#include "platform/gfx/gl/gl_device.h"
#include "tests/support/fake_texture_names.h"
#include "tests/support/lathe_mesh.h"

using namespace platform;

namespace {

// The back buffer size. Each of the four views gets one quarter of it.
constexpr uint32_t kWidth = 1024, kHeight = 768;
constexpr int kLathes = 100;

// Holds everything the benchmark needs. A null `device` means setup failed, and `error` then says
// why. Members are destroyed in reverse order, so the objects, textures and device go before the
// GL context.
struct Scene {
  std::unique_ptr<EglOffscreenContext> context;
  RefPtr<Device> device;
  std::unique_ptr<FakeTextureNames> textures;
  std::vector<std::unique_ptr<SceneObject>> objects;
  std::vector<ViewCamera> cameras;
  size_t triangles = 0;
  std::string error;
};

Scene& TheScene() {
  // Built once on first use. On failure the partly filled scene is returned with only `error` set,
  // and the benchmark skips.
  static Scene scene = [] {
    Scene s;
    Result<std::unique_ptr<EglOffscreenContext>> context = EglOffscreenContext::Create();
    if (!context) {
      s.error = "no headless GL context: " + context.reason();
      return s;
    }
    s.context = std::move(context.value());
    PresentParameters params;
    params.backBufferWidth = kWidth;
    params.backBufferHeight = kHeight;
    Result<RefPtr<Device>> made = CreateGlDevice({params, {}});
    if (!made) {
      s.error = made.reason();
      return s;
    }
    s.device = made.value();
    g_screenLayout = {{0, 0, int32_t(kWidth), int32_t(kHeight)}, kWidth, kHeight};
    s.textures = std::make_unique<FakeTextureNames>();
    for (int k = 0; k < 9; ++k) {
      s.textures->Put(k + 1, "maps/bench" + std::to_string(k),
                      MakeTestTexture(
                          *s.device, 64, 64,
                          [k](uint32_t x, uint32_t y) {
                            // The alpha byte is 0xFF. Red comes from x * 4 + k * 20 modulo 256,
                            // green from y * 4 modulo 256, and blue is fixed at 0x80. For x = 10
                            // and k = 2, red is (40 + 40) & 0xFF = 0x50. Each name's second
                            // texture is all zero.
                            return 0xFF000000u | ((x * 4 + uint32_t(k) * 20) & 0xFF) << 16 | ((y * 4) & 0xFF) << 8 |
                                   0x80u;
                          },
                          0),
                      MakeTestTexture(*s.device, 64, 64, [](uint32_t, uint32_t) { return 0u; }));
    }
    for (int i = 0; i < kLathes; ++i) {
      auto object = std::make_unique<SceneObject>();
      // This places 100 lathes on a 10 x 10 grid spaced 1.6 apart. i = 0 sits at (-7.2, 0, -7.2)
      // and i = 99 at (7.2, 0, 7.2).
      BuildTestLathe(object->Geometry(), 32, {float(i % 10) * 1.6f - 7.2f, 0, float(i / 10) * 1.6f - 7.2f});
      // Each object's nine texture slots point at the names 1 to 9 registered above.
      for (int k = 0; k < 9; ++k) object->SetTextureIndex(k, k + 1);
      // The total across all lathes is what every view draws, so it is reported per view.
      s.triangles += size_t(object->Geometry().GetTriangleCount());
      s.objects.push_back(std::move(object));
    }
    // Perspective, front, top and left, each in a quarter of the back buffer.
    s.cameras = {ViewCamera({0, 0.5f, 0, 0.5f}, 28, 0.5f, 0.6f, true, CameraType::Perspective),
                 ViewCamera({0.5f, 1, 0, 0.5f}, 1000, 0, 0, false, CameraType::Front),
                 ViewCamera({0, 0.5f, 0.5f, 1}, 1000, 1.5707964f, 0, false, CameraType::Top),
                 ViewCamera({0.5f, 1, 0.5f, 1}, 1000, 0, -1.5707964f, false, CameraType::Left)};
    for (ViewCamera& c : s.cameras) c.zoom = c.perspective ? 1.0f : 4.5f;
    return s;
  }();
  return scene;
}

// Waits for the device to finish by reading the back buffer.
void Finish(Device& device) {
  // Locking the back buffer for reading makes the device finish its queued work first. If there is
  // no back buffer or the lock fails, nothing waits.
  RefPtr<Surface> back;
  device.GetBackBuffer(0, BackBufferType::Mono, back.Put());
  LockedRect locked;
  if (back && Succeeded(back->LockRect(&locked, nullptr, Lock::ReadOnly))) {
    benchmark::DoNotOptimize(*static_cast<uint32_t*>(locked.bits));
    back->UnlockRect();
  }
}

template <class DrawView>
double TimeFrame(Scene& s, DrawView draw) {
  const auto start = std::chrono::steady_clock::now();
  Device& d = *s.device;
  d.BeginScene();
  d.Clear(0, nullptr, ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil, 0xFF202020u, 1.0f, 0);
  for (ViewCamera& camera : s.cameras) {
    camera.SetupTransforms();
    camera.ApplyTransforms(d);
    camera.PublishAxes();
    draw(d);
  }
  d.EndScene();
  Finish(d);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plainest drawing of the same triangles: unlit vertex colours, no textures, no blending.
void DrawMinimal(Scene& s, Device& d) {
  // Resets four texture stages and turns off alpha test and blending. No state left over from the
  // full scene drawing can reach the minimal path.
  ResetStages(d, 4);
  d.SetRenderState(RenderState::AlphaTestEnable, 0u);
  d.SetRenderState(RenderState::AlphaBlendEnable, 0u);
  d.SetRenderState(RenderState::CullMode, Cull::CCW);
  d.SetVertexShader(kSurfaceVertexFormat);
  for (auto& object : s.objects) {
    // Each object is refilled before its device buffers are bound.
    object->Refill(d);
    const GeometryBuffer& g = object->Geometry();
    d.SetStreamSource(0, g.GetDeviceVertexBuffer(), kSurfaceVertexStride);
    d.SetIndices(g.GetDeviceIndexBuffer(), 0);
    d.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, uint32_t(g.GetVertexCount()), 0,
                           uint32_t(g.GetTriangleCount()));
  }
}

void BM_FourViewFrameAgainstMinimal(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.device) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  // The argument picks the render mode. It is registered as 5, 0 and 2.
  const RenderMode mode = RenderMode(state.range(0));
  auto drawScene = [&](Device& d) {
    for (int pass = 0; pass < 3; ++pass) {
      ObjectPass p;
      p.pass = pass;
      p.renderMode = mode;
      for (auto& object : s.objects) object->Render(d, p);
    }
  };
  auto drawMinimal = [&](Device& d) { DrawMinimal(s, d); };
  // Untimed warm-up of both paths, so one-time setup never reaches the measured frames.
  TimeFrame(s, drawScene);  // first use compiles the shaders and uploads the buffers
  TimeFrame(s, drawMinimal);
  double frame = 0, minimal = 0;
  for (auto _ : state) {
    const double f = TimeFrame(s, drawScene);
    frame += f;
    minimal += TimeFrame(s, drawMinimal);
    // Only the full frame's time is reported as the iteration time. The minimal frame's time
    // appears only in the counters.
    state.SetIterationTime(f);
  }
  const double n = double(state.iterations());
  state.counters["frame_ms"] = frame / n * 1e3;
  state.counters["minimal_ms"] = minimal / n * 1e3;
  // Uses the sums over all iterations. For example, 12 ms against 4 ms gives a ratio of 3.
  state.counters["ratio"] = frame / minimal;
  state.counters["triangles_per_view"] = double(s.triangles);
}
BENCHMARK(BM_FourViewFrameAgainstMinimal)->Arg(5)->Arg(0)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
