// Tests of the registry key, the bump-texture builder and stage, lights, plane frames, 2D lines
// and the small dialogs.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/d3d_util.h"
#include "core/registry_key.h"
#include "core/small_dialogs.h"
#include "platform/gfx/null/recording_device.h"
#include "shell_fixture.h"

namespace {

using platform::Format;

class RegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test runs in separate processes from sharing one
    // settings folder; the last argument of setenv replaces any value already in the environment.
    folder_ = std::filesystem::temp_directory_path() / ("kelpa_registry_" + std::to_string(::getpid()));
    // Clears anything left by an earlier run with the same process id, so every key the tests open
    // starts out missing.
    std::filesystem::remove_all(folder_);
    setenv("KELPA_CONFIG_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    // The variable is unset before the folder goes, so a later test that reads it cannot reach a
    // deleted path.
    unsetenv("KELPA_CONFIG_DIR");
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

// A key opened without create stays closed: reads hand back their default and writes fail. With
// create, the first open reports CreatedNew and a second open of the same path reports
// OpenedExisting.
TEST_F(RegistryKeyTest, OpenWithoutCreateFailsForMissingKey) {
  RegistryKey missing(platform::SettingsRoot::CurrentUser, "Software\\Vantrel\\Kelpa", false);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.ReadDword("Width", 5), 5u);
  EXPECT_FALSE(missing.WriteDword("Width", 5));
  RegistryKey created(platform::SettingsRoot::CurrentUser, "Software\\Vantrel\\Kelpa", true);
  EXPECT_EQ(created.GetDisposition(), RegistryKey::Disposition::CreatedNew);
  RegistryKey opened(platform::SettingsRoot::CurrentUser, "Software\\Vantrel\\Kelpa", true);
  EXPECT_EQ(opened.GetDisposition(), RegistryKey::Disposition::OpenedExisting);
}

// A read of a missing value returns its default and stores it, so the second read of "plain" gets
// 42, not 7. kUnwrittenDefault is returned but not stored, so the next read of "marker" gets its
// new default, 9.
TEST_F(RegistryKeyTest, ReadDwordWritesItsDefaultUnlessItIsTheMarker) {
  RegistryKey key(platform::SettingsRoot::CurrentUser, "K", true);
  EXPECT_EQ(key.ReadDword("plain", 42), 42u);
  EXPECT_EQ(key.ReadDword("plain", 7), 42u);
  EXPECT_EQ(key.ReadDword("marker", RegistryKey::kUnwrittenDefault), RegistryKey::kUnwrittenDefault);
  EXPECT_EQ(key.ReadDword("marker", 9), 9u);
  EXPECT_TRUE(key.WriteDword("plain", 1));
  EXPECT_EQ(key.ReadDword("plain", 7), 1u);
  EXPECT_EQ(key.Value(), 1u);
}

// A null default reads as an empty string and stores nothing, so the next read stores and returns
// "/opt/kelpa". A null name or null value makes the write fail; an empty name is accepted and
// reads back.
TEST_F(RegistryKeyTest, StringsWithAndWithoutDefaults) {
  RegistryKey key(platform::SettingsRoot::ClassesRoot, "Quillmar.Kelpa.3DModel", true);
  EXPECT_EQ(key.ReadString("BasePath", nullptr), "");
  EXPECT_EQ(key.ReadString("BasePath", "/opt/kelpa"), "/opt/kelpa");
  EXPECT_EQ(key.ReadString("BasePath", "/elsewhere"), "/opt/kelpa");
  EXPECT_FALSE(key.WriteString(nullptr, "x"));
  EXPECT_FALSE(key.WriteString("x", nullptr));
  EXPECT_TRUE(key.WriteString("", "default value"));
  EXPECT_EQ(key.ReadString("", nullptr), "default value");
}

// A managed A8R8G8B8 texture on the null device with the given first bytes.
platform::RefPtr<platform::Texture> HeightTexture(platform::Device& device, uint32_t width, uint32_t height,
                                                  const std::vector<uint8_t>& heights) {
  platform::RefPtr<platform::Texture> texture;
  EXPECT_EQ(device.CreateTexture(width, height, 1, 0, Format::A8R8G8B8, platform::Pool::Managed, texture.Put()),
            platform::Status::Ok);
  platform::LockedRect locked;
  // A null rectangle locks all of level 0; rows are addressed through the pitch, which can exceed
  // width * 4.
  texture->LockRect(0, &locked, nullptr, 0);
  for (uint32_t r = 0; r < height; ++r) {
    for (uint32_t c = 0; c < width; ++c) {
      // Only byte 0 of each four-byte texel gets a height; the other three bytes are left as the
      // device made them.
      static_cast<uint8_t*>(locked.bits)[r * locked.pitch + c * 4] = heights[r * width + c];
    }
  }
  texture->UnlockRect(0);
  return texture;
}

// V8U8 texels are two signed bytes each, so each row gives width * 2 values, in pairs of du then
// dv.
std::vector<int> BumpValues(platform::Texture& bump, uint32_t width, uint32_t height) {
  platform::LockedRect locked;
  bump.LockRect(0, &locked, nullptr, 0);
  std::vector<int> values;
  for (uint32_t r = 0; r < height; ++r) {
    for (uint32_t c = 0; c < width * 2; ++c) values.push_back(static_cast<int8_t*>(locked.bits)[r * locked.pitch + c]);
  }
  bump.UnlockRect(0);
  return values;
}

class BumpTextureTest : public ::testing::Test {
 protected:
  // Every bump test shares this null device with a 64 by 64 back buffer; value() assumes creation
  // succeeded.
  platform::RefPtr<platform::Device> device = platform::CreateNullDevice({64, 64}).value();
};

// With one texel, every neighbour wraps to the texel itself, so both slopes are zero.
TEST_F(BumpTextureTest, SingleTexelHasNoSlope) {
  auto source = HeightTexture(*device, 1, 1, {200});
  auto bump = D3DUtil_CreateBumpTexture(*device, *source);
  ASSERT_TRUE(bump);
  platform::SurfaceDesc desc;
  bump->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.format, Format::V8U8);
  EXPECT_EQ(BumpValues(*bump, 1, 1), (std::vector<int>{0, 0}));
}

TEST_F(BumpTextureTest, SlopesWrapAroundTheEdges) {
  // Row-major 3 by 2: a step of 255 to 0 between columns, rows equal.
  auto source = HeightTexture(*device, 3, 2, {255, 0, 0, 255, 0, 0});
  auto bump = D3DUtil_CreateBumpTexture(*device, *source);
  ASSERT_TRUE(bump);
  // du = (left - right) / 2 with column -1 the last column; dv = 0 since rows are equal.
  EXPECT_EQ(BumpValues(*bump, 3, 2), (std::vector<int>{0, 0, 127, 0, -127, 0, 0, 0, 127, 0, -127, 0}));
}

TEST_F(BumpTextureTest, VerticalSlopeUsesRowsAboveAndBelow) {
  // Trace: row 0 sees above = row 2 (41) and below = 20, giving 21 / 2 = 10; row 1 gives (10 - 41)
  // / 2 = -15; row 2 gives (20 - 10) / 2 = 5.
  auto source = HeightTexture(*device, 1, 3, {10, 20, 41});
  auto bump = D3DUtil_CreateBumpTexture(*device, *source);
  ASSERT_TRUE(bump);
  // dv = (above - below) / 2, truncated towards zero.
  EXPECT_EQ(BumpValues(*bump, 1, 3), (std::vector<int>{0, 10, 0, -15, 0, 5}));
}

// A V8U8 source has two-byte texels, so no bump texture is built. The holder's Rebuild then
// reports failure and holds nothing, and a proper A8R8G8B8 source afterwards fills it.
TEST_F(BumpTextureTest, OtherTexelSizesGiveNoTexture) {
  platform::RefPtr<platform::Texture> wrong;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, Format::V8U8, platform::Pool::Managed, wrong.Put()),
            platform::Status::Ok);
  EXPECT_FALSE(D3DUtil_CreateBumpTexture(*device, *wrong));
  BumpTextureHolder holder;
  EXPECT_FALSE(holder.Rebuild(*device, *wrong));
  EXPECT_EQ(holder.Held(), nullptr);
  auto source = HeightTexture(*device, 2, 2, {1, 2, 3, 4});
  EXPECT_TRUE(holder.Rebuild(*device, *source));
  EXPECT_NE(holder.Held(), nullptr);
}

TEST_F(BumpTextureTest, StageSetsOperationArgumentsAndMatrix) {
  // The three axes are globals read by SetBumpEnvironmentStage, so this test sets them and clears
  // them again at its end.
  g_bumpUpAxis = {0, 0, 1};
  g_bumpReferenceAxis = {1, 0, 0};
  g_bumpDefaultDirection = {0, 1, 0};
  auto source = HeightTexture(*device, 1, 1, {0});
  auto bump = D3DUtil_CreateBumpTexture(*device, *source);
  // Light along x (plus a z part that is projected away): P = (1,0,0), S = P x U = (0,-1,0).
  SetBumpEnvironmentStage(*device, 1, bump.get(), {2, 0, 5}, false, 0.5f);
  // Reads a state of stage 1, the stage both calls configure; it stays 0 if the device leaves the
  // value unset.
  auto state = [&](platform::TextureStageState which) {
    uint32_t value = 0;
    device->GetTextureStageState(1, which, &value);
    return value;
  };
  using TSS = platform::TextureStageState;
  EXPECT_EQ(state(TSS::ColorOp), uint32_t(platform::TextureOp::BumpEnvMap));
  EXPECT_EQ(state(TSS::TexCoordIndex), 1u);
  EXPECT_EQ(state(TSS::ColorArg1), platform::TextureArg::Texture);
  EXPECT_EQ(state(TSS::ColorArg2), platform::TextureArg::Current);
  EXPECT_FLOAT_EQ(platform::BitsFloat(state(TSS::BumpEnvMat00)), 0.0f);
  EXPECT_FLOAT_EQ(platform::BitsFloat(state(TSS::BumpEnvMat01)), 0.5f);
  EXPECT_FLOAT_EQ(platform::BitsFloat(state(TSS::BumpEnvMat10)), -0.5f);
  EXPECT_FLOAT_EQ(platform::BitsFloat(state(TSS::BumpEnvMat11)), 0.0f);
  // A light straight along the up axis falls back to the default direction; invert flips S.
  SetBumpEnvironmentStage(*device, 1, bump.get(), {0, 0, 3}, true, 1.0f);
  EXPECT_FLOAT_EQ(platform::BitsFloat(state(TSS::BumpEnvMat00)), 1.0f);
  EXPECT_FLOAT_EQ(platform::BitsFloat(state(TSS::BumpEnvMat11)), -1.0f);
  // Puts the shared axes back to zero vectors so no later test inherits them.
  g_bumpUpAxis = g_bumpReferenceAxis = g_bumpDefaultDirection = {};
}

// The position (0, 3, 4) has length 5, so the direction comes out as (0, 0.6, 0.8). Diffuse
// becomes white with alpha 0, specular is cleared and range overwrites the earlier 5 with 10000.
// For a point light at the origin the direction comes out as the zero vector.
TEST(D3DUtilTest, InitLightFillsTheRecord) {
  platform::Light light;
  light.range = 5;
  light.specular = {1, 1, 1, 1};
  D3DUtil_InitLight(light, platform::LightType::Directional, 0, 3, 4);
  EXPECT_EQ(light.type, platform::LightType::Directional);
  EXPECT_EQ(light.diffuse, (platform::ColorValue{1, 1, 1, 0}));
  EXPECT_EQ(light.specular, platform::ColorValue{});
  EXPECT_EQ(light.position, (platform::Vector3{0, 3, 4}));
  EXPECT_NEAR(light.direction.y, 0.6f, 1e-6f);
  EXPECT_NEAR(light.direction.z, 0.8f, 1e-6f);
  EXPECT_EQ(light.range, 10000.0f);
  D3DUtil_InitLight(light, platform::LightType::Point, 0, 0, 0);
  EXPECT_EQ(light.direction, platform::Vector3{});
}

TEST_F(ShellTest, EditTextDialogKeepsTextOnOkOnly) {
  // The script answers the first dialog with the text "new name" and cancels the second; each
  // DoModal adds one "dialog: Name" line after the window title.
  Build("text new name\ncancel\n");
  CEditTextDlg dialog("Name");
  dialog.text = "old";
  EXPECT_TRUE(dialog.DoModal());
  EXPECT_EQ(dialog.text, "new name");
  EXPECT_FALSE(dialog.DoModal());
  EXPECT_EQ(dialog.text, "new name");
  EXPECT_EQ(log.str(), "title: Kelpa\ndialog: Name\ndialog: Name\n");
}

// Each refusal logs one "Please enter a number." dialog and shows the box again. NaN, infinity,
// empty text and a comma decimal are all refused, and a later cancel gives no number. Pressing ok
// on the untouched box returns its initial text "7" as 7.0.
TEST_F(ShellTest, NumberBoxRefusesTextThatIsNotANumberAndAsksAgain) {
  struct Case {
    const char* answers;
    std::optional<double> number;
    int refusals;
  };
  const Case cases[] = {
      {"text 12.5\n", 12.5, 0},
      {"text abc\ntext -3e2\n", -300.0, 1},
      {"text nan\ntext inf\ntext \ntext 1,5\ncancel\n", std::nullopt, 4},
      {"ok\n", 7.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    // The log is emptied before each case because every Build starts its own run with a new title
    // line.
    log.str("");
    Build(c.answers);
    EXPECT_EQ(EnterNumber("Resolution", "7"), c.number);
    std::string expected = "title: Kelpa\ndialog: Resolution\n";
    for (int i = 0; i < c.refusals; ++i) expected += "dialog: Please enter a number.\ndialog: Resolution\n";
    EXPECT_EQ(log.str(), expected);
  }
}

// An index past the table (3) or below zero shows nothing at all, while index 0 shows its menu;
// with no scripted choice left, that call also returns no id. The menu table is shared, so it is
// emptied at the end.
TEST_F(ShellTest, PopupMenuOutsideTheTablesShowsNothing) {
  Build();
  SetPopupMenus({platform::MenuEntry::Submenu("Edit Lathe", {platform::MenuEntry::Item("Delete", 1)})});
  EXPECT_EQ(ShowPopupMenu(3), std::nullopt);
  EXPECT_EQ(ShowPopupMenu(-1), std::nullopt);
  EXPECT_EQ(log.str(), "title: Kelpa\n");
  EXPECT_EQ(ShowPopupMenu(0), std::nullopt);
  EXPECT_EQ(log.str(), "title: Kelpa\ndialog: Popup menu\n");
  SetPopupMenus({});
}

}  // namespace
