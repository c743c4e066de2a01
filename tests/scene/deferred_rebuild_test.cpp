// Items read from a document build their surfaces on first use: whatever reads the surface first, it
// sees what a rebuild made while reading would have given, and saving an unused document changes nothing.
#include <functional>
#include <string>
#include <vector>

#include "modelling/surface_items/multi_line_item.h"
#include "platform/files/memory_file.h"
#include "platform/geometry/ray.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/math/matrix.h"
#include "tests/scene/scene_fixture.h"

namespace {

// Every value an observation reads, in order; compared exactly.
using Observation = std::vector<float>;

// Appends x, y and z in that order, so every Vec3 adds exactly three floats and two observations
// line up value by value.
void Put(Observation& out, const Vec3& v) { out.insert(out.end(), {v.x, v.y, v.z}); }

// Yields null for items that are not surface items, such as a group, so callers can skip those.
MultiLineItem* AsSurfaceItem(EditItem* item) { return dynamic_cast<MultiLineItem*>(item); }

// Each vertex adds ten floats (position 3, normal 3, two texture pairs 4), then each triangle adds
// its indices. Both scenes are compared as one flat sequence, so a change in vertex count shifts
// everything after it.
void PutGeometry(Observation& out, EditItem& item) {
  const GeometryBuffer& g = item.GetMesh()->Geometry();
  for (const GeometryVertex& v : g.Vertices()) {
    Put(out, v.position);
    Put(out, v.normal);
    out.insert(out.end(), {v.u1, v.v1, v.u2, v.v2});
  }
  // Indices go in as floats so they share the observation vector; this is exact while they stay
  // below 2^24.
  for (const GeometryTriangle& t : g.Triangles())
    for (int32_t i : t.index) out.push_back(static_cast<float>(i));
}

// Seven floats per item: a 1 or 0 flag, then min and max. Min and max are written even when the
// flag is 0, so every item takes the same space.
void PutBounds(Observation& out, const EditItem& item) {
  out.push_back(item.HasBounds() ? 1.0f : 0.0f);
  Put(out, item.BoundsMin());
  Put(out, item.BoundsMax());
}

// Four fixed rays: two point along -z from z = 10, one along +x from x = -10, one along -y from y
// = 20. They are static, so every case and both scenes probe with identical rays.
const std::vector<Ray>& ProbeRays() {
  static const std::vector<Ray> rays = {{{0, 2.5f, 10}, {0, 0, -1}},
                                        {{6.2f, 1.5f, 10}, {0, 0, -1}},
                                        {{-10, 3, 0.2f}, {1, 0, 0}},
                                        {{1.2f, 20, 0}, {0, -1, 0}}};
  return rays;
}

// Reads the scene the way one first use does; the items start untouched.
using FirstUse = std::function<void(SceneItems& items, Observation& out)>;

// Visits items by index in scene order and skips non-surface items. The eager and deferred scenes
// are therefore walked in the same order.
void ForEachSurfaceItem(SceneItems& items, const std::function<void(MultiLineItem&)>& fn) {
  for (int i = 0; i < items.GetObjectCount(); ++i)
    if (MultiLineItem* item = AsSurfaceItem(items.GetObject(i))) fn(*item);
}

// The name only labels failure messages; the use does the reading.
struct FirstUseCase {
  const char* name;
  FirstUse use;
};

// Each case runs once on an eagerly rebuilt scene and once on a freshly read one. A case may
// change the items it is given, but nothing else. The order matters: a later test takes entry 2 as
// the surface-geometry case.
const std::vector<FirstUseCase>& FirstUses() {
  static const std::vector<FirstUseCase> cases = {
      {"bounds",
       [](SceneItems& items, Observation& out) {
         // Covers every item, groups included, before anything else has touched a surface.
         for (int i = 0; i < items.GetObjectCount(); ++i) PutBounds(out, *items.GetObject(i));
       }},
      {"group bounds",
       [](SceneItems& items, Observation& out) {
         for (int i = 0; i < items.GetObjectCount(); ++i) {
           // lo starts at kNoHit and hi at its negative, so the first grown point replaces both.
           // An item that contributes nothing leaves these values in place, and they still compare
           // equal across scenes.
           Vec3 lo{kNoHit, kNoHit, kNoHit}, hi{-kNoHit, -kNoHit, -kNoHit};
           // Six floats per item, taken from the scene's own GrowBoundsUnder rather than from the
           // item.
           items.GrowBoundsUnder(items.GetObject(i), lo, hi);
           Put(out, lo);
           Put(out, hi);
         }
       }},
      {"surface geometry",
       [](SceneItems& items, Observation& out) {
         ForEachSurfaceItem(items, [&](MultiLineItem& item) { PutGeometry(out, item); });
       }},
      {"exported arrays",
       [](SceneItems& items, Observation& out) {
         ForEachSurfaceItem(items, [&](MultiLineItem& item) {
           // The three counts go first, so a size mismatch is visible before the arrays
           // themselves.
           out.insert(out.end(), {static_cast<float>(item.GetTriangleCount()), static_cast<float>(item.GetFaceCount()),
                                  static_cast<float>(item.GetVertexCount())});
           // Both the plain and the mirrored arrays are read, each from its own GetMeshArrays call
           // with the same first argument.
           for (bool mirrored : {false, true}) {
             const MeshArrays arrays = item.GetMeshArrays(3, mirrored);
             for (const auto& face : arrays.faces)
               for (int32_t i : face) out.push_back(static_cast<float>(i));
             for (const MeshVertex& v : arrays.vertices) {
               Put(out, v.position);
               Put(out, v.normal);
               out.insert(out.end(), {v.u, v.v});
             }
           }
         });
       }},
      {"surface evaluation",
       [](SceneItems& items, Observation& out) {
         ForEachSurfaceItem(items, [&](MultiLineItem& item) {
           // A 3 x 3 grid of parameters that includes points near the edges. That gives nine
           // samples per item, each a success flag, a point and a normal (seven floats).
           for (float u : {0.0f, 0.3f, 0.71f})
             for (float v : {0.05f, 0.5f, 0.93f}) {
               Vec3 point, normal;
               out.push_back(item.EvaluateSurface(u, v, point, normal) ? 1.0f : 0.0f);
               Put(out, point);
               Put(out, normal);
             }
         });
       }},
      {"surface picking",
       [](SceneItems& items, Observation& out) {
         ForEachSurfaceItem(items, [&](MultiLineItem& item) {
           for (const Ray& ray : ProbeRays()) {
             Vec3 point;
             // Starting at -1 gives both scenes the same recorded distance whenever PickPoint
             // leaves it as it was.
             float distance = -1;
             out.push_back(item.GetMesh()->PickPoint(ray, point, distance) ? 1.0f : 0.0f);
             Put(out, point);
             out.push_back(distance);
           }
         });
       }},
      {"item picking",
       [](SceneItems& items, Observation& out) {
         // Picks through the scene rather than through one item. Each ray records the selected
         // item's number, or -1 when nothing is selected.
         for (const Ray& ray : ProbeRays()) {
           items.SelectEditItem(ray);
           const EditItem* picked = items.GetSelected();
           out.push_back(picked ? static_cast<float>(picked->GetItemNumber()) : -1.0f);
         }
         // Leaves no selection behind for the comparison that follows.
         items.Deselect();
       }},
      {"transform",
       [](SceneItems& items, Observation& out) {
         // m rotates and translates. d below is the same rotation without the translation, and it
         // is passed as Transform's second argument.
         const platform::Matrix m =
             platform::MatrixMultiply(platform::MatrixRotationY(0.4f), platform::MatrixTranslation(1, -2, 3));
         const platform::Matrix d = platform::MatrixRotationY(0.4f);
         ForEachSurfaceItem(items, [&](MultiLineItem& item) {
           // The transform may reach an item whose rebuild is still deferred. The geometry and
           // bounds afterwards must match those of the item that was already built.
           item.Transform(m, &d);
           PutGeometry(out, item);
           PutBounds(out, item);
         });
       }},
      {"stroke added",
       [](SceneItems& items, Observation& out) {
         // Five points zigzag in x between 2.0 and 2.2 while y climbs 0, 1, 2, 3, 4 at z = 0.5.
         // For example, i = 1 gives (2.2, 1, 0.5).
         EditCurve stroke;
         for (int i = 0; i < 5; ++i)
           stroke.GetCurve().AddPoint({2.0f + 0.2f * static_cast<float>(i % 2), static_cast<float>(i), 0.5f});
         ForEachSurfaceItem(items, [&](MultiLineItem& item) {
           // The same stroke goes to every surface item. The curve count is recorded so that a
           // lost or doubled curve shows even if the geometry happens to agree.
           item.AddCurve(stroke);
           out.push_back(static_cast<float>(item.GetCurveCount()));
           PutGeometry(out, item);
         });
       }},
      {"smoothing changed",
       [](SceneItems& items, Observation& out) {
         ForEachSurfaceItem(items, [&](MultiLineItem& item) {
           // The smoothing change comes before any geometry is read, so the item's first build
           // already has to use it.
           item.SetSmoothing(0.6f);
           PutGeometry(out, item);
         });
       }},
      {"material pasted",
       [](SceneItems& items, Observation& out) {
         // Another resolution arrives without a regeneration: the old grid is kept and smoothed again.
         const Published<SceneItems> current(SetCurrentScene, items);
         // Item 0 is copied and then deselected, so the pastes below go through each item's own
         // HandleCommand.
         items.SetSelected(items.GetObject(0));
         items.Copy();
         items.Deselect();
         // The resolution changes between the copy and the pastes, while loaded items may still be
         // waiting for their first build.
         items.FirstSlotObject()->GetMesh()->SetResolution(9);
         ForEachSurfaceItem(items, [&](MultiLineItem& item) {
           item.HandleCommand("Paste", "Properties");
           PutGeometry(out, item);
         });
       }},
  };
  return cases;
}

// SetUp saves the built scene once into bytes_. Every test reads that byte copy into new
// SceneItems, while scene_ stays as it was built.
class DeferredRebuildTest : public SceneFixture {
 protected:
  // Every kind, a group, a lathe with a second rib and local mirroring, smoothing and resolutions.
  void SetUp() override {
    SceneFixture::SetUp();
    // MakeEachKind gives four items; the document tests show three surface items (lathe, line,
    // loft) and a group.
    MakeEachKind();
    // The stroke drawn here is what the following Create uses.
    DrawStroke(5.0f);
    scene_.HandleCommand("Create", "Lathe");
    // The lathe just created is the last item.
    MultiLineItem& ribbed = *AsSurfaceItem(scene_.Items().GetObject(scene_.Items().GetObjectCount() - 1));
    DrawStroke(5.5f);
    // The second stroke becomes a second curve on the same lathe; the assert checks there are now
    // two.
    ribbed.HandleCommand("Curve", "New");
    ASSERT_EQ(ribbed.GetCurveCount(), 2);
    ribbed.HandleCommand("LocalMirror", "1");
    ribbed.HandleCommand("SetOPF", "1,0.4");
    DrawStroke(-4.0f);
    // A further line is built from the stroke at -4, and its resolution is set through its own
    // command.
    scene_.HandleCommand("Create", "Line");
    AsSurfaceItem(scene_.Items().GetObject(scene_.Items().GetObjectCount() - 1))
        ->HandleCommand("SetKelpaResolution", "0.7");
    // Nothing is selected when saving, so the saved bytes carry no selection.
    scene_.HandleCommand("Select", "None");
    bytes_ = DocumentBytes(scene_.Items());
  }

  // Read the way the program opens a document.
  void Load(SceneItems& items) const {
    // Reading works from the captured bytes, so each call starts from the same document.
    MemoryFile file(bytes_);
    const DocumentRead result = ReadDocument(items, file);
    // The read must take the chunked path, not the flat fallback. Without this, the deferral
    // checks would be testing the wrong reader.
    ASSERT_TRUE(result.chunked);
    ASSERT_FALSE(result.Damaged()) << result.problems;
  }

  // Read, then rebuilt at once, item by item, as opening used to.
  void LoadEagerly(SceneItems& items) const {
    // In scene order, every item, groups too, is marked changed and then rebuilt. This scene is
    // the reference that the deferred scene is compared against.
    Load(items);
    for (int i = 0; i < items.GetObjectCount(); ++i) {
      items.GetObject(i)->SetChanged(true);
      items.GetObject(i)->Rebuild();
    }
  }

  // Only surface items can report a deferred rebuild; each bool adds 0 or 1.
  static int CountDeferred(const SceneItems& items) {
    int deferred = 0;
    for (int i = 0; i < items.GetObjectCount(); ++i)
      if (const auto* item = dynamic_cast<const MultiLineItem*>(items.GetObject(i)))
        deferred += item->IsRebuildDeferred();
    return deferred;
  }

  // The document saved by SetUp, shared read-only by every test.
  std::vector<std::byte> bytes_;
};

// Three surface items from MakeEachKind plus the ribbed lathe and the line added in SetUp; the
// group is not counted.
constexpr int kSurfaceItems = 5;

// Checks the reference itself against the scene that was saved. Only the bounds and geometry cases
// run here, because other cases would transform, add strokes to or paste into scene_ itself.
TEST_F(DeferredRebuildTest, EagerReferenceMatchesTheSceneThatWasSaved) {
  SceneItems eager(scene_.Painter());
  LoadEagerly(eager);
  ASSERT_EQ(eager.GetObjectCount(), scene_.Items().GetObjectCount());
  for (const FirstUseCase& c : FirstUses()) {
    if (std::string(c.name) != "surface geometry" && std::string(c.name) != "bounds") continue;
    Observation saved, read;
    // The saved scene is read first and the eagerly rebuilt copy second, with the same case.
    c.use(scene_.Items(), saved);
    c.use(eager, read);
    EXPECT_EQ(read, saved) << c.name;
  }
}

// Each case gets two fresh scenes, because many cases change the items they read.
TEST_F(DeferredRebuildTest, EveryFirstUseSeesWhatAnEagerRebuildMade) {
  for (const FirstUseCase& c : FirstUses()) {
    SceneItems eager(scene_.Painter()), loaded(scene_.Painter());
    LoadEagerly(eager);
    Load(loaded);
    // Checked before the case runs, so every case really is the first use of every surface item.
    ASSERT_EQ(CountDeferred(loaded), kSurfaceItems) << c.name << ": reading must leave every rebuild to first use";
    Observation expected, seen;
    c.use(eager, expected);
    c.use(loaded, seen);
    // An empty observation would compare equal trivially, so every case must record something.
    EXPECT_FALSE(expected.empty()) << c.name;
    EXPECT_EQ(seen, expected) << c.name;
  }
}

TEST_F(DeferredRebuildTest, MergedItemsRebuildOnFirstUseToo) {
  // Merging the document into the scene that wrote it: every copy, groups included, has the original's bounds.
  const std::filesystem::path path = folder_ / "merged.klp";
  // MergeDocumentFile takes a path, so the saved bytes are written out to a file first.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  const int originals = scene_.Items().GetObjectCount();
  scene_.MergeDocumentFile(path);
  SceneItems& items = scene_.Items();
  // Merging appends the copies after the originals, so original i pairs with item originals + i.
  ASSERT_EQ(items.GetObjectCount(), 2 * originals);
  // The originals were built in SetUp, so all five deferred items are merged copies.
  EXPECT_EQ(CountDeferred(items), kSurfaceItems);
  for (int i = 0; i < originals; ++i) {
    Observation original, copy;
    // Original and copy go through the same reads: the box grown by the scene first, then the
    // item's own bounds.
    for (auto [item, out] :
         {std::pair{items.GetObject(i), &original}, std::pair{items.GetObject(originals + i), &copy}}) {
      Vec3 lo{kNoHit, kNoHit, kNoHit}, hi{-kNoHit, -kNoHit, -kNoHit};
      items.GrowBoundsUnder(item, lo, hi);
      Put(*out, lo);
      Put(*out, hi);
      PutBounds(*out, *item);
    }
    EXPECT_EQ(copy, original) << "item " << i;
  }
}

TEST_F(DeferredRebuildTest, SavingAnUnusedDocumentWritesTheSameBytesAndBuildsNothing) {
  SceneItems loaded(scene_.Painter());
  Load(loaded);
  // Writing a document whose items were never used must reproduce the read bytes exactly.
  EXPECT_EQ(DocumentBytes(loaded), bytes_);
  // Saving did not build anything; all five items are still deferred.
  EXPECT_EQ(CountDeferred(loaded), kSurfaceItems);

  // The older flat format (which drops the group) read back: unused, it writes what a rebuilt copy writes.
  MemoryFile flat;
  WriteFlatDocument(scene_.Items(), flat);
  auto readFlat = [&](SceneItems& items) {
    MemoryFile file(flat.bytes());
    const DocumentRead result = ReadFlatDocument(items, file);
    EXPECT_FALSE(result.Damaged()) << result.problems;
  };
  SceneItems fromFlat(scene_.Painter()), rebuilt(scene_.Painter());
  readFlat(fromFlat);
  readFlat(rebuilt);
  ASSERT_EQ(CountDeferred(fromFlat), kSurfaceItems);
  // Entry 2 of FirstUses is the surface-geometry case; this depends on the order of that list.
  const FirstUseCase& geometry = FirstUses()[2];
  Observation expected, seen;
  geometry.use(rebuilt, expected);
  MemoryFile unused, used;
  WriteFlatDocument(fromFlat, unused);
  WriteFlatDocument(rebuilt, used);
  // The unused scene writes what the used one writes.
  EXPECT_EQ(unused.bytes(), used.bytes());
  // Writing still left every item deferred.
  EXPECT_EQ(CountDeferred(fromFlat), kSurfaceItems);
  // Only now does fromFlat get its first use, and it must give the same geometry.
  geometry.use(fromFlat, seen);
  EXPECT_EQ(seen, expected);
}

TEST_F(DeferredRebuildTest, FirstFrameDrawsWhatAnEagerSceneDraws) {
  platform::PresentParameters params;
  params.backBufferWidth = 16;
  params.backBufferHeight = 16;
  // The draws of every pass: call, primitive count, vertices and indices.
  auto draw = [&] {
    // A new recording device per call, so the list holds only this call's draws.
    platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice(params);
    std::vector<std::string> draws;
    // Each of passes 0 to 2 is drawn twice, first with all items and then with the selected ones
    // only.
    for (int pass = 0; pass < 3; ++pass)
      for (bool selectedOnly : {false, true}) scene_.DrawObjects(*device, pass, selectedOnly);
    for (const platform::RecordedDraw& d : device->Draws()) {
      std::string text = d.call + " " + std::to_string(d.primitiveCount) + " ";
      // Vertex bytes go into the string raw, so the two runs must match to the byte.
      text.append(reinterpret_cast<const char*>(d.vertices.data()), d.vertices.size());
      for (uint32_t i : d.indices) text += std::to_string(i) + ",";
      draws.push_back(std::move(text));
    }
    return draws;
  };
  // scene_ is cleared and loaded eagerly for the reference, then cleared and loaded with deferral.
  // The same painter and fixture are used both times.
  scene_.Items().DeleteAllObjects();
  LoadEagerly(scene_.Items());
  const std::vector<std::string> eager = draw();
  scene_.Items().DeleteAllObjects();
  Load(scene_.Items());
  ASSERT_EQ(CountDeferred(scene_.Items()), kSurfaceItems);
  const std::vector<std::string> deferred = draw();
  // Drawing the first frame built all five deferred items.
  EXPECT_EQ(CountDeferred(scene_.Items()), 0);
  // A reference that drew nothing would make the comparison below meaningless.
  ASSERT_FALSE(eager.empty());
  EXPECT_EQ(deferred, eager);
}

}  // namespace
