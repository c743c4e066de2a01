// Paint images: copies of table maps, their pixels, dialogs and projections, and an item sketching on one.
#include "modelling/painting/paint_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/d3d_app_framework.h"
#include "core/kelpa_app.h"
#include "core/texture_slots.h"
#include "modelling/painting/surface_sampler.h"
#include "modelling/surface_items/surface_items.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/image/image_file.h"
#include "tests/core/command_test_doubles.h"
#include "tests/support/fake_texture_names.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_folder.h"

namespace {

// The side of both fake textures and of every image copied from them; Texels reads exactly kSide *
// kSide texels.
constexpr int kSide = 16;

// A flat loft sheet in the plane z (x from 0 to 1, along y).
std::unique_ptr<LoftItem> MakeSheet(float z) {
  auto sheet = std::make_unique<LoftItem>();
  sheet->GetMesh()->SetResolution(8);
  // Stroke smoothing is switched off only while the two curves are made and switched back on at
  // the end, so the static setting does not carry over into other tests.
  EditCurve::SetStrokeSmoothing(false);
  Curve path, section;
  // The path has five points along y (0, 0.5, ..., 2) and the section has five along x (0, 0.25,
  // ..., 1).
  for (int i = 0; i <= 4; ++i) path.AddPoint({0, 0.5f * static_cast<float>(i), 0});
  for (int i = 0; i <= 4; ++i) section.AddPoint({0.25f * static_cast<float>(i), 0, 0});
  sheet->AddCurve(EditCurve(path, {0, 0, 1}));
  sheet->AddCurve(EditCurve(section, {0, 0, 1}));
  EditCurve::SetStrokeSmoothing(true);
  // A row-vector translation: the last row (0, 0, z, 1) moves the whole sheet by z along the z
  // axis.
  const platform::Matrix lift = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, z, 1}}};
  sheet->Transform(lift, nullptr);
  return sheet;
}

class PaintImageTest : public test_support::ModelTest {
 protected:
  // The null device is installed as the global g_pDevice. Slot 0 is filled with opaque black, and
  // each texel of slot 5 carries its x in the second byte and its y in the low byte, so any copy
  // can be told apart.
  PaintImageTest() {
    platform::PresentParameters params;
    params.backBufferWidth = params.backBufferHeight = 16;
    device_ = platform::CreateNullDevice(params).value();
    g_pDevice = device_.get();
    names_.Put(0, "maps\\black.jpg",
               MakeTestTexture(
                   *device_, kSide, kSide, [](uint32_t, uint32_t) { return 0xFF000000u; }, 3));
    names_.Put(5, "?0,Clone?maps\\paint.jpg.BMP", MakeTestTexture(*device_, kSide, kSide, [](uint32_t x, uint32_t y) {
                 return 0xFF000000u | x << 8 | y;
               }));
    std::filesystem::create_directories(folder_);
  }
  // Clears the global device and puts back the settings captured when the fixture was built,
  // because saving writes the LastImage setting.
  ~PaintImageTest() override {
    g_pDevice = nullptr;
    g_settings = settings_;
    std::filesystem::remove_all(folder_);
  }

  // Copies row by row, since the lock's pitch may be wider than kSide * 4. A null texture or a
  // failed lock gives an empty vector, so comparisons against a full one fail rather than crash.
  static std::vector<uint32_t> Texels(platform::Texture* texture) {
    std::vector<uint32_t> texels(kSide * kSide);
    platform::LockedRect locked;
    if (!texture || platform::Failed(texture->LockRect(0, &locked, nullptr, platform::Lock::ReadOnly))) return {};
    for (int y = 0; y < kSide; ++y)
      std::memcpy(&texels[size_t(y * kSide)], static_cast<uint8_t*>(locked.bits) + y * locked.pitch, kSide * 4);
    texture->UnlockRect(0);
    return texels;
  }

  // A snapshot of the global settings, taken when the fixture is constructed and restored in the
  // destructor.
  const std::array<std::string, CKelpaApp::kSettingsCount> settings_ = g_settings;
  std::filesystem::path folder_ = test_support::TestFolderPath("paint_image");
  platform::RefPtr<platform::Device> device_;
  FakeTextureNames names_;
  ScriptedDialogHost& dialogs_ = wiring.dialogs;
};

TEST_F(PaintImageTest, AnImageIsAOneLevelCopyOfItsSlotAndCountsWhileItLives) {
  const int before = PaintImage::LiveCount();
  {
    PaintImage image(5);
    EXPECT_EQ(PaintImage::LiveCount(), before + 1);
    ASSERT_NE(image.Texture(), nullptr);
    EXPECT_NE(image.Texture(), names_.GetTexture(5));
    EXPECT_EQ(image.Texture()->GetLevelCount(), 1u);
    EXPECT_EQ(image.TexelCount(), kSide * kSide);
    EXPECT_EQ(Texels(image.Texture()), Texels(names_.GetTexture(5)));
    // The name already ends in .BMP, so replacing what follows its last dot leaves it unchanged.
    EXPECT_EQ(image.FileName(), "?0,Clone?maps\\paint.jpg.BMP");
    EXPECT_EQ(image.GetColour(), (Colour{1, 1, 1, 1}));
    EXPECT_TRUE(image.Loaded()) << image.Loaded().reason();
    // A slot without a texture leaves the image without one, and says why.
    const Status empty = image.Load(9);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.reason(), "map slot 9: no map to copy");
    EXPECT_EQ(image.Texture(), nullptr);
    EXPECT_TRUE(image.Load(0));
    // Loading slot 0 replaces the extension of "maps\\black.jpg" with BMP.
    EXPECT_EQ(image.FileName(), "maps\\black.BMP");
    image.Release();
    EXPECT_EQ(PaintImage::LiveCount(), before);
  }
  EXPECT_EQ(PaintImage::LiveCount(), before);
  {
    // Made for a slot without a texture: none, and the reason kept.
    const PaintImage empty(9);
    EXPECT_EQ(empty.Texture(), nullptr);
    EXPECT_EQ(empty.Loaded().reason(), "map slot 9: no map to copy");
  }
  EXPECT_EQ(PaintImage::LiveCount(), before);
}

TEST_F(PaintImageTest, SetPixelsTakesExactlyFourBytesATexel) {
  PaintImage image(0);
  std::vector<std::byte> bytes(kSide * kSide * 4, std::byte{0x7F});
  // Input one byte short of four bytes per texel is refused, and the texture stays as it was, all
  // black from slot 0.
  EXPECT_FALSE(image.SetPixels(std::span(bytes).first(bytes.size() - 1)));
  EXPECT_EQ(Texels(image.Texture()), std::vector<uint32_t>(kSide * kSide, 0xFF000000u));
  EXPECT_TRUE(image.SetPixels(bytes));
  // Each byte 0x7F fills all four channels, so every texel reads 0x7F7F7F7F.
  EXPECT_EQ(Texels(image.Texture()), std::vector<uint32_t>(kSide * kSide, 0x7F7F7F7Fu));
}

TEST_F(PaintImageTest, SavingAsksForAFileRemembersItAndWritesTheMap) {
  PaintImage image(5);
  // The first answer is a cancelled file dialog, so the first save returns nullopt; the second
  // answer supplies the path.
  dialogs_.fileAnswers = {std::nullopt, (folder_ / "sketch.bmp").string()};
  EXPECT_EQ(image.SaveBMPWithDialog(), std::nullopt);
  const std::optional<std::string> saved = image.SaveBMPWithDialog();
  ASSERT_EQ(saved, (folder_ / "sketch.bmp").string());
  EXPECT_EQ(Setting(SettingsSlot::LastImage), *saved);
  ASSERT_EQ(dialogs_.fileRequests.size(), 2u);
  EXPECT_EQ(dialogs_.fileRequests[0].filter, PaintImage::kSaveFilter);
  EXPECT_EQ(dialogs_.fileRequests[0].defaultExtension, "bmp");
  // The file is read back from disk and must hold exactly the image's texels.
  Result<platform::DecodedImage> read = platform::LoadImageFile(*saved);
  ASSERT_TRUE(read) << read.reason();
  EXPECT_EQ(read.value().image.pixels, Texels(image.Texture()));
}

TEST_F(PaintImageTest, TheColourDialogMakesTheChosenColourOpaque) {
  struct ColourDialogs : ScriptedDialogHost {
    // Records the colour offered, which is white from the default colour, and answers (255, 0,
    // 51); since 51/255 = 0.2, the result is Colour{1, 0, 0.2, 1}, with alpha forced to 1.
    std::optional<platform::RgbColour> ChooseColour(platform::RgbColour initial) override {
      shown = initial;
      return platform::RgbColour{255, 0, 51};
    }
    platform::RgbColour shown;
  } colours;
  DialogHostScope scope(&colours);
  PaintImage image(0);
  EXPECT_TRUE(image.PickColourWithDialog());
  EXPECT_EQ(colours.shown, (platform::RgbColour{255, 255, 255}));
  EXPECT_EQ(image.GetColour(), (Colour{1, 0, 0.2f, 1}));
}

TEST_F(PaintImageTest, ProjectionWritesTheGapToAnObjectAlongTheNormals) {
  std::unique_ptr<LoftItem> owner = MakeSheet(0);
  Vec3 p, n;
  ASSERT_TRUE(GridSurfaceSampler(*owner->GetMesh()).Sample(0.5f, 0.5f, p, n));
  // The normal at the sheet's middle decides which sign of z lies ahead of the surface, so `near`
  // is along the normals and `behind` is against them.
  const float side = n.z > 0 ? 1.0f : -1.0f;
  std::unique_ptr<LoftItem> near = MakeSheet(0.4f * side);
  std::unique_ptr<LoftItem> behind = MakeSheet(-0.4f * side);
  PaintImage image(0);
  // An object behind the normals still counts as a success but leaves every texel black.
  EXPECT_TRUE(image.ProjectObject(*owner->GetMesh(), *behind));
  EXPECT_EQ(Texels(image.Texture()), std::vector<uint32_t>(kSide * kSide, 0xFF000000u));
  ASSERT_TRUE(image.ProjectObject(*owner->GetMesh(), *near));
  const float depth = SurfaceDepth(*owner->GetMesh());
  // The expected grey is (gap / depth + 0.5) * 255; if the depth were 1, this would be (0.4 + 0.5)
  // * 255 = 229.5, truncated to 229.
  const uint32_t grey = uint32_t((0.4f / depth + 0.5f) * 255);
  const std::vector<uint32_t> texels = Texels(image.Texture());
  int projected = 0;
  for (uint32_t texel : texels) {
    if (texel == 0xFF000000u) continue;
    ++projected;
    EXPECT_NEAR(int(texel & 0xFF), int(grey), 1);
    // The texel must equal its low byte times 0x01010101, so all four bytes, alpha included, hold
    // the same grey.
    EXPECT_EQ(texel, (texel & 0xFF) * 0x01010101u);
  }
  // More than half of the 256 texels must have been written.
  EXPECT_GT(projected, kSide * kSide / 2);
  // An object without a surface, or an image without a texture, takes nothing.
  EditCurve curve;
  // A curve has no surface, so projecting it returns false.
  EXPECT_FALSE(image.ProjectObject(*owner->GetMesh(), curve));
}

class SketchTest : public PaintImageTest {
 protected:
  SketchTest() {
    // The Base Colour map is slot 5 of the fake table, every other map slot 0.
    sheet_->GetMesh()->SetTextureIndex(int(MapKind::BaseColour), 5);
  }
  std::unique_ptr<LoftItem> sheet_ = MakeSheet(0);
};

TEST_F(SketchTest, SketchingOnAMapPaintsAnImageShownInsteadOfTheMap) {
  EXPECT_EQ(sheet_->GetActivePaintImage(), nullptr);
  // Index 0 copies the Base Colour map, which the fixture set to slot 5, so the sketch starts with
  // slot 5's texels.
  sheet_->CreatePaintImage(0);
  int index = -1;
  PaintImage* image = sheet_->GetActivePaintImage(&index);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(sheet_->GetCaption(), "Sketch on Image Map");
  EXPECT_EQ(Texels(image->Texture()), Texels(names_.GetTexture(5)));
  sheet_->CreatePaintImage(2);
  EXPECT_EQ(sheet_->GetCaption(), "Sketch on Bump Map");
  // Index 7 leaves in place the caption set by index 2.
  sheet_->CreatePaintImage(7);
  EXPECT_EQ(sheet_->GetCaption(), "Sketch on Bump Map");
  sheet_->ReleasePaintImage();
  EXPECT_EQ(sheet_->GetActivePaintImage(), nullptr);
  // With no sketch, the caption goes back to the loft's edit caption.
  EXPECT_EQ(sheet_->GetCaption(), "Edit Loft");
}

TEST_F(SketchTest, SketchingOnTheKelpaMapTurnsTheDisplacementOn) {
  EXPECT_FALSE(sheet_->HasDisplacementMap());
  sheet_->CreatePaintImage(1);
  EXPECT_TRUE(sheet_->HasDisplacementMap());
  EXPECT_EQ(sheet_->GetCaption(), "Sketch on Kelpa Map");
}

TEST_F(SketchTest, CancellingTheSketchSavesItFirstAndKeepsItWhenNotSaved) {
  sheet_->CreatePaintImage(0);
  dialogs_.fileAnswers = {std::nullopt, (folder_ / "sketch.bmp").string()};
  // The save dialog is cancelled, so cancelling fails and the sketch is kept; on the second call
  // the save succeeds, the sketch is released and the file is written; with nothing left to
  // cancel, the third call returns true.
  EXPECT_FALSE(sheet_->CancelSubSelection());
  EXPECT_NE(sheet_->GetActivePaintImage(), nullptr);
  EXPECT_FALSE(sheet_->CancelSubSelection());
  EXPECT_EQ(sheet_->GetActivePaintImage(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "sketch.bmp"));
  EXPECT_TRUE(sheet_->CancelSubSelection());
}

TEST_F(SketchTest, PixelsGoToTheActiveImageOnlyWhenThereIsOne) {
  std::vector<std::byte> bytes(kSide * kSide * 4, std::byte{0x11});
  // No image exists yet, so these pixels are dropped; only the second call fills the new image
  // with 0x11111111.
  sheet_->SetPaintPixels(bytes);
  sheet_->CreatePaintImage(0);
  sheet_->SetPaintPixels(bytes);
  EXPECT_EQ(Texels(sheet_->GetActivePaintImage()->Texture()), std::vector<uint32_t>(kSide * kSide, 0x11111111u));
}

TEST_F(SketchTest, BakingProjectsAnotherObjectIntoTheSketch) {
  Vec3 p, n;
  ASSERT_TRUE(GridSurfaceSampler(*sheet_->GetMesh()).Sample(0.5f, 0.5f, p, n));
  // The other sheet sits 0.3 along the normal. The first bake runs with no sketch; only the bake
  // after CreatePaintImage must change the texels.
  std::unique_ptr<LoftItem> other = MakeSheet(n.z > 0 ? 0.3f : -0.3f);
  sheet_->BakeLighting(*other);
  sheet_->CreatePaintImage(0);
  const std::vector<uint32_t> before = Texels(sheet_->GetActivePaintImage()->Texture());
  sheet_->BakeLighting(*other);
  EXPECT_NE(Texels(sheet_->GetActivePaintImage()->Texture()), before);
}

}  // namespace
