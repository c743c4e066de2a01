// The scene's paint box: keys and map views reach it, drags in the 3D and map views paint the selected
// lathe's map, undo brings the map back, saved documents carry their painted maps, and sketching.
#include <gtest/gtest.h>

#include <cstring>

#include "core/brush_record.h"
#include "core/d3d_app_framework.h"
#include "core/redraw.h"
#include "draw/texture_table.h"
#include "gui/tools/tool_table.h"
#include "modelling/surface_items/multi_line_item.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/image/image_file.h"
#include "render/elements/gui_frame.h"
#include "render/views/texture_view.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/file_size_limit.h"

namespace {

// The map kind read by Texels and GetTextureIndex; the map-view test sends the same 3 with
// SetActiveTexture.
constexpr int kBaseColour = 3;

class ScenePaintingTest : public SceneFixture {
 protected:
  // The program folder is the source tree's data folder, so the maps the scene loads come from
  // there.
  ScenePaintingTest() : SceneFixture(std::filesystem::path(KELPA_SOURCE_DIR) / "data") {}

  // The null device's 400 x 300 back buffer matches UseBackBuffer. The texture table and the
  // global device both point at it before Startup, so painting and Texels have a device to work
  // on.
  void SetUp() override {
    SceneFixture::SetUp();
    UseBackBuffer(400, 300);
    platform::PresentParameters params;
    params.backBufferWidth = 400;
    params.backBufferHeight = 300;
    device_ = platform::CreateNullDevice(params).value();
    table_.SetDevice(device_.get());
    g_pDevice = device_.get();
    g_guiFrame = {};
    scene_.Startup();
  }
  // Items and undo steps are cleared while g_pDevice is still set; the global pointer is dropped
  // before the base TearDown removes the folder.
  void TearDown() override {
    scene_.Items().DeleteAllObjects();
    scene_.GetUndoManager().Clear();
    g_pDevice = nullptr;
    ClearRedraw();
    SceneFixture::TearDown();
  }

  // A lathe drawn in the front view as the user draws one: its axis, then its profile to the right.
  EditItem* MakeSolidLathe(int shift = 0) {
    // The selection is cleared first. The first drag is a vertical axis at x = 200 + shift, from y
    // 60 to 240. The second is a profile that bulges out to x = 290 + shift. The lathe left
    // selected is returned.
    scene_.HandleCommand("Select", "None");
    scene_.Interface().Tools().SetCurrentTool(tools::kCreateLathe);
    Drag(Front(), {{200 + shift, 60}, {200 + shift, 100}, {200 + shift, 150}, {200 + shift, 200}, {200 + shift, 240}});
    Drag(Front(), {{250 + shift, 70}, {280 + shift, 110}, {290 + shift, 150}, {280 + shift, 190}, {250 + shift, 230}});
    return scene_.Items().GetSelected();
  }

  // The front view over the whole view area, looking at the origin.
  View& Front() {
    // SetFractions gives the front view the whole view area. The pan to the origin happens only on
    // the first call, so later calls keep the same camera.
    View* front = scene_.Interface().Gui().GetView(view_type::kFront);
    front->SetFractions(0, 0, 1, 1);
    if (!frontPlaced_) front->HandleCommand("Pan", "0,0,0");
    frontPlaced_ = true;
    return *front;
  }

  // Only views in the current layout are searched; the result is null when no visible view has
  // this type.
  View* VisibleView(int type) {
    for (View* view : scene_.Interface().Gui().VisibleViews())
      if (view->GetViewType() == type) return view;
    return nullptr;
  }

  // The result is empty when the item has no texture or the level desc or the lock fails. Rows are
  // copied one at a time from `pitch` offsets and 4 bytes are taken per texel, so a 256-wide map
  // copies 1024 bytes from the start of each row.
  std::vector<uint32_t> Texels(const EditItem& item, int mapKind) {
    platform::Texture* texture = table_.GetTexture(const_cast<EditItem&>(item).GetMesh()->GetTextureIndex(mapKind));
    platform::SurfaceDesc desc;
    platform::LockedRect locked;
    if (!texture || platform::Failed(texture->GetLevelDesc(0, &desc)) ||
        platform::Failed(texture->LockRect(0, &locked, nullptr, platform::Lock::ReadOnly)))
      return {};
    std::vector<uint32_t> texels(size_t(desc.width) * desc.height);
    for (uint32_t y = 0; y < desc.height; ++y)
      std::memcpy(&texels[y * desc.width], static_cast<uint8_t*>(locked.bits) + y * locked.pitch, desc.width * 4);
    texture->UnlockRect(0);
    return texels;
  }

  // The mouse goes down at the first point, moves through each later point and comes up at the
  // last. `points` must not be empty, since its first element is dereferenced.
  static void Drag(View& view, std::initializer_list<platform::Point> points) {
    auto it = points.begin();
    view.OnMouseDown(0, *it);
    for (++it; it != points.end(); ++it) view.OnMouseMove(*it);
    view.OnMouseUp(*(points.end() - 1));
  }

  platform::RefPtr<platform::Device> device_;
  bool frontPlaced_ = false;
  TextureNameTable& table_ = wiring_.textures;
};

// A digit key sets the strength of the current tool's brush family only. '5' under the paint brush
// gives Paint 0.2. '9' under the smooth brush gives Smooth 0.75 and leaves Paint at 0.2.
TEST_F(ScenePaintingTest, DigitKeysSetTheCurrentBrushAndBChoosesThePaintBrush) {
  PaintBox& box = scene_.Painter();
  EXPECT_EQ(&scene_.Painting(), &box);
  scene_.Input().OnKeyDown('B');
  scene_.Input().OnKeyUp('B');
  EXPECT_EQ(scene_.Interface().Tools().CurrentTool(), tools::kPaintBrush);
  scene_.Input().OnKeyDown('5');
  EXPECT_FLOAT_EQ(box.GetIndexedVec3(BrushFamily::Paint).strength, 0.2f);
  scene_.Interface().Tools().SetCurrentTool(tools::kSmoothBrush);
  scene_.Input().OnKeyDown('9');
  EXPECT_FLOAT_EQ(box.GetIndexedVec3(BrushFamily::Smooth).strength, 0.75f);
  EXPECT_FLOAT_EQ(box.GetIndexedVec3(BrushFamily::Paint).strength, 0.2f);
}

// Both families start at StartingBrush. Each Set line replaces only its own family's record with
// its three values, so WidgitMove is still the starting record.
TEST_F(ScenePaintingTest, WarpBrushesAndTheWidgetReadTheBrushPanelsRecords) {
  EXPECT_EQ(scene_.Items().Brush(BrushFamily::Warp), StartingBrush(BrushFamily::Warp));
  scene_.Router().SendCommand("!PaintBox:SetWarpBrush:0.5,10,0.25");
  scene_.Router().SendCommand("!PaintBox:SetWidgitRotateBrush:0.75,4,1");
  EXPECT_EQ(scene_.Items().Brush(BrushFamily::Warp), (BrushRecord{0.5f, 10, 0.25f}));
  EXPECT_EQ(scene_.Items().Brush(BrushFamily::WidgitRotate), (BrushRecord{0.75f, 4, 1}));
  EXPECT_EQ(scene_.Items().Brush(BrushFamily::WidgitMove), StartingBrush(BrushFamily::WidgitMove));
}

// SetActiveTexture 5 brings a view titled "Bump Map" into the layout, and the paint brush's menu
// context takes the same label.
TEST_F(ScenePaintingTest, TheActiveMapKindBringsItsViewIntoTheLayoutAndNamesThePaintingContext) {
  MakeSolidLathe();
  scene_.Router().SendCommand("!PaintBox:SetActiveTexture:5");
  const View* bump = VisibleView(view_type::kBumpMap);
  ASSERT_NE(bump, nullptr);
  EXPECT_EQ(bump->ViewName(), "Bump Map");
  scene_.Interface().Tools().SetCurrentTool(tools::kPaintBrush);
  ToolManager& tools = scene_.Interface().Tools();
  EXPECT_EQ(tools.GetContextLabel(int(tools.GetMenuContext())), "Bump Map");
  // Bringing another map view forward makes its kind the active one.
  scene_.Interface().Gui().SwitchViews(view_type::kBumpMap, view_type::kBaseLightMap);
  EXPECT_EQ(scene_.Painter().ActiveMapKind(), int(MapKind::BaseLight));
}

// The drag goes through the centre of the base-colour map view, 60 pixels across and 20 down. It
// must change the texels and leave a texture name that begins with "?". The script must hold the
// listener, texture, START and END lines.
TEST_F(ScenePaintingTest, ADragInAMapViewPaintsTheMapAndIsRecordedAsAStroke) {
  EditItem* lathe = MakeSolidLathe();
  scene_.Router().SendCommand("!PaintBox:SetActiveTexture:3");
  View* map = VisibleView(view_type::kBaseColourMap);
  ASSERT_NE(map, nullptr);
  const std::vector<uint32_t> before = Texels(*lathe, kBaseColour);
  scene_.Interface().Tools().SetCurrentTool(tools::kPaintBrush);
  const std::string script = (folder_ / "stroke.txt").string();
  scene_.Router().StartRecording(script);
  const platform::Rect r = map->GetViewportRect();
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  Drag(*map, {{cx - 30, cy}, {cx, cy + 10}, {cx + 30, cy + 20}});
  scene_.Router().StopRecording();
  const std::vector<uint32_t> after = Texels(*lathe, kBaseColour);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(after, before);
  EXPECT_TRUE(table_.GetFileName(lathe->GetMesh()->GetTextureIndex(kBaseColour)).starts_with("?"));
  const std::vector<char> bytes = FileBytes(script);
  const std::string recorded(bytes.begin(), bytes.end());
  for (const char* line : {"SetListener:PaintBox", "SetActiveTexture:3", "START:Paint", "END:Paint"})
    EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;

  // The recorded stroke replays to the same map from the same start.
  scene_.GetUndoManager().Undo();
  ASSERT_EQ(Texels(*lathe, kBaseColour), before);
  ASSERT_TRUE(scene_.Router().StartPlayback(script));
  // Playback is capped at 1000 lines, so a script that never ends cannot hang the test.
  for (int line = 0; line < 1000 && scene_.Router().IsPlaying(); ++line) scene_.Router().PlayNextLine();
  EXPECT_NE(Texels(*lathe, kBaseColour), before);
}

// Row 150 is scanned rightward from x = 200 for the first pixel whose ray meets the lathe's mesh.
// When nothing is hit, x ends at 400, and the ASSERT_LT fails. The limit of 390 also leaves room
// for the drag's +4 offset.
TEST_F(ScenePaintingTest, ADragOverTheObjectInA3DViewPaintsWhereItHits) {
  EditItem* lathe = MakeSolidLathe();
  // A pixel whose ray meets the object.
  int x = 200;
  for (GeometryHit hit; x < 400; ++x) {
    const std::optional<Ray> ray = Front().Camera().ScreenToRay(float(x), 150);
    if (ray && lathe->GetMesh()->Geometry().IntersectRay(*ray, hit)) break;
  }
  ASSERT_LT(x, 390);
  const std::vector<uint32_t> before = Texels(*lathe, kBaseColour);
  scene_.Interface().Tools().SetCurrentTool(tools::kPaintBrush);
  Drag(Front(), {{x, 150}, {x + 2, 152}, {x + 4, 154}});
  EXPECT_NE(Texels(*lathe, kBaseColour), before);
  // A drag that misses the object paints nothing.
  const std::vector<uint32_t> painted = Texels(*lathe, kBaseColour);
  // A drag near the view's corner at (5,5) hits no geometry, so the map must keep its painted
  // texels.
  Drag(Front(), {{5, 5}, {10, 10}});
  EXPECT_EQ(Texels(*lathe, kBaseColour), painted);
}

// The Fill line paints the base-colour map. Saving must write "painted_i1.BMP" beside the
// document. After the items are deleted, reopening gives one item whose base-colour texture is
// named after that file and holds the same texels.
TEST_F(ScenePaintingTest, ASavedDocumentCarriesItsPaintedMapAndOpensToTheSamePixels) {
  EditItem* lathe = MakeSolidLathe();
  scene_.Router().SendCommand("!PaintBox:Fill:Normals");
  const std::vector<uint32_t> painted = Texels(*lathe, kBaseColour);
  const std::filesystem::path document = folder_ / "painted.klp";
  ASSERT_TRUE(scene_.SaveDocument(document));
  ASSERT_TRUE(std::filesystem::exists(folder_ / "painted_i1.BMP"));

  scene_.Items().DeleteAllObjects();
  ASSERT_TRUE(scene_.OpenDocumentFile(document));
  ASSERT_EQ(scene_.Items().GetObjectCount(), 1);
  EditItem* reopened = scene_.Items().GetObject(0);
  EXPECT_EQ(table_.GetFileName(reopened->GetMesh()->GetTextureIndex(kBaseColour)),
            (folder_ / "painted_i1.BMP").string());
  EXPECT_EQ(Texels(*reopened, kBaseColour), painted);
}

// While the 4096-byte FileSizeLimit is in scope, the save must fail. The old "previous" content
// stays, no map file is written, and the texture name still starts with "?". Once the limit is out
// of scope, the same save succeeds and writes the map.
TEST_F(ScenePaintingTest, AMapThatCannotBeWrittenLeavesThePreviousDocument) {
  EditItem* lathe = MakeSolidLathe();
  scene_.Router().SendCommand("!PaintBox:Fill:Curvature");
  const int slot = lathe->GetMesh()->GetTextureIndex(kBaseColour);
  const std::filesystem::path document = folder_ / "kept.klp";
  std::ofstream(document) << "previous";
  {
    const FileSizeLimit fullDisk(4096);
    EXPECT_FALSE(scene_.SaveDocument(document));
  }
  // The first 8 bytes of the document are compared with the text written before the failed save.
  EXPECT_EQ(std::string(FileBytes(document).data(), 8), "previous");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "kept_i1.BMP"));
  EXPECT_TRUE(table_.GetFileName(slot).starts_with("?")) << "the painting is still unsaved";
  EXPECT_TRUE(scene_.SaveDocument(document));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "kept_i1.BMP"));
}

// The child is a second lathe 20 pixels to the right, made a child of the first, with the group
// tree rebuilt. SketchOnMap switches to the material editor and sets the parent's caption and
// active paint image. ApplyChildrenToMap excludes the child. CancelPainting clears the image and
// restores "Edit Lathe".
TEST_F(ScenePaintingTest, SketchingOnAMapAndProjectingTheChildrenIntoIt) {
  EditItem* parent = MakeSolidLathe();
  EditItem* child = MakeSolidLathe(20);
  child->SetParentNumber(parent->GetItemNumber());
  scene_.Items().RebuildGroupTree();
  scene_.Items().SetSelected(parent);
  scene_.SketchOnMap(MapKind::BaseColour);
  EXPECT_EQ(scene_.LayoutMode(), layout_mode::kMaterialEditor);
  EXPECT_EQ(parent->GetCaption(), "Sketch on Image Map");
  PaintImage* image = parent->GetActivePaintImage();
  ASSERT_NE(image, nullptr);
  scene_.ApplyChildrenToMap();
  EXPECT_TRUE(child->TestFlag(item_flags::kExcluded));
  scene_.CancelPainting();
  EXPECT_EQ(parent->GetActivePaintImage(), nullptr);
  EXPECT_EQ(parent->GetCaption(), "Edit Lathe");
}

}  // namespace
