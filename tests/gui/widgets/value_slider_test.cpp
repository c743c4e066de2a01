// Sliders and colour areas: what they read, what they send when dragged or typed, and the HLS conversions.
#include "gui/widgets/value_slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "core/command_text.h"
#include "gui/widgets/hls_colour.h"
#include "gui/widgets/value_area.h"
#include "modelling/surface_items/surface_items.h"
#include "tests/gui/widget_fixture.h"

namespace {

using platform::Point;
using SliderTest = test_support::WidgetTest;

// The resolution a slider value sent with three significant digits gives: the object truncates s * s * 252 + 4.
int SentResolution(float value) {
  // The value goes through the three-significant-digit text a command carries, so the test sees
  // what the object receives rather than the float itself.
  const float sent = std::stof(FloatToString(value, 3));
  // Worked in double and truncated: sqrt(28 / 252) squared times 252 is 28, plus 4 gives 32.
  return int(std::trunc(double(sent) * sent * 252 + 4));
}

TEST_F(SliderTest, TypedBrushValuesComeBackAsTheirDisplayedNumber) {
  BrushSlider size(context, nullptr, {47, 50, 154, 68}, BrushSlider::Part::Size);
  BrushSlider opacity(context, nullptr, {47, 74, 154, 92}, BrushSlider::Part::Strength);
  // Size is a fraction of 32, so the default value 0.25 displays as 8. Opacity displays as a
  // rounded percentage, 0.456 as 46.
  EXPECT_FLOAT_EQ(size.GetValue(), 8.0f / 32);
  EXPECT_FLOAT_EQ(size.ToDisplay(size.GetValue()), 8.0f);
  EXPECT_FLOAT_EQ(opacity.ToDisplay(0.456f), 46.0f);
  dialogs.textAnswers = {"32", "50"};
  // Clicks with button 1 ask for a typed value; the questions offer the current displays, 8 and
  // 100.
  Click(size, {60, 60}, {}, 1);
  Click(opacity, {60, 80}, {}, 1);
  EXPECT_EQ(dialogs.textQuestions, (std::vector<std::string>{"8", "100"}));
  const std::string scratch = "PaintBox:SetScratchColour:" + std::to_string(0xFFFF0000u);
  // Each typed answer first sends the scratch colour, then the brush. Size 32 goes in the second
  // field, and opacity 50 goes as 0.5 in the first.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{scratch, "PaintBox:SetPaintBrush:1.,32.,0.5", scratch,
                                                 "PaintBox:SetPaintBrush:0.5,8.,0.5"}));
  // Text that is not a number is refused and offered again; cancelled, it sends nothing.
  painting.brushName = "Warp";
  // Both answers fail as numbers, and each refusal shows kNotANumber and asks again offering the
  // refused text. The third question, offering 12abc, gets no answer, and nothing but the scratch
  // colour has been sent.
  dialogs.textAnswers = {"nan", "12abc"};
  Click(size, {60, 60}, {}, 1);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{scratch}));
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>(2, platform::kNotANumber)));
  EXPECT_EQ(dialogs.textQuestions, (std::vector<std::string>{"8", "100", "8", "nan", "12abc"}));
  EXPECT_EQ(dialogs.textTitles,
            (std::vector<std::string>{"Brush Size", "Paint Opacity", "Brush Size", "Brush Size", "Brush Size"}));
}

TEST_F(SliderTest, DraggingAColourSliderChangesOnlyItsChannelOfTheScratchColour) {
  // Channel 0 is red; the slider runs 98 pixels from x 56.
  ColourSlider red(context, nullptr, {56, 20, 154, 38}, 0);
  EXPECT_EQ(red.GetTypeName(), "Red Slider");
  painting.colours[3] = 0x80336699;
  // The press sends the active colour, colours[3], as the scratch colour before any move.
  red.OnMouseDown(0, {60, 25});
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"PaintBox:SetScratchColour:" + std::to_string(0x80336699u)}));
  painting.scratch = 0x80336699;
  // The paint box has taken each colour sent as its active colour; the scratch colour stays.
  red.OnMouseMove({56 + 49, 25});
  // Half the width, 49 pixels, gives red 0x80 and the full width gives 0xFF. Alpha, green and blue
  // stay those of the scratch colour, and the release adds no message.
  red.OnMouseMove({56 + 98, 25});
  red.OnMouseUp({56 + 98, 25});
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"PaintBox:SetActiveColour:" + std::to_string(0x80806699u),
                                                 "PaintBox:SetActiveColour:" + std::to_string(0x80FF6699u)}));
  // The value is read from the active colour, whose red is still 0x33.
  EXPECT_FLOAT_EQ(red.GetValue(), 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(red.ToDisplay(1.0f), 255.0f);
}

TEST_F(SliderTest, ObjectSlidersNeedASelectedObjectAndKeepToTheirRange) {
  ResolutionSlider resolution(context, nullptr, {78, 182, 154, 198});
  PropertySlider bump(context, nullptr, {40, 164, 154, 180}, 2);
  EXPECT_EQ(bump.GetTypeName(), "Bump Intensity");
  // With no selection, the slider reads 0 and neither slider sends anything.
  EXPECT_EQ(resolution.GetValue(), 0.0f);
  resolution.SetValue(0.5f);
  bump.SetValue(0.5f);
  EXPECT_TRUE(TakeLog().empty());

  SelectNewLathe();
  // The new lathe has resolution 32, which the slider shows as sqrt((32 - 4) / 252).
  EXPECT_NEAR(resolution.GetValue(), std::sqrt(28.0f / 252), 1e-6) << "resolution 32";
  bump.SetValue(7);
  bump.SetValue(-1);
  resolution.SetValue(2);
  // Out-of-range values are held to 0..1 before sending: bump 7 sends 1, -1 sends 0, and
  // resolution 2 sends 1.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"?SelectedObject:SetOPF:2,1.", "?SelectedObject:SetOPF:2,0.",
                                                 "?SelectedObject:SetKelpaResolution:1."}));
}

TEST_F(SliderTest, TypedFaceCountsLandOnTheirResolution) {
  ResolutionSlider resolution(context, nullptr, {78, 182, 154, 198});
  struct Case {
    float faces;
    int resolution;
  };
  // These counts are twice the resolution squared, so 2048 lands on 32. Counts of 8 or less, zero
  // and negatives included, land on the lowest resolution, 4, and stay finite.
  for (const Case c :
       {Case{2048, 32}, Case{2 * 100 * 100, 100}, Case{2 * 256 * 256, 256}, Case{8, 4}, Case{0, 4}, Case{-50, 4}}) {
    const float value = resolution.FromDisplay(c.faces);
    ASSERT_TRUE(std::isfinite(value)) << c.faces;
    EXPECT_EQ(SentResolution(value), c.resolution) << c.faces;
  }
}

TEST_F(SliderTest, EveryKindsShownFaceCountComesBackAsItsResolution) {
  struct Case {
    const char* kind;
    std::function<std::unique_ptr<MultiLineItem>()> make;
    std::vector<std::vector<Vec3>> curves;
  };
  const Case cases[] = {
      {"lathe", [] { return std::make_unique<LatheItem>(); }, {LatheProfile()}},
      {"line", [] { return std::make_unique<LineItem>(); }, {{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 2, 0}}}},
      {"loft",
       [] { return std::make_unique<LoftItem>(); },
       {{{0, 0, 0}, {0, 0, 5}}, {{-1, 0, 0}, {1, 0, 0}}, {{-1, 1, 5}, {1, -1, 5}}}},
  };
  ResolutionSlider slider(context, nullptr, {78, 182, 154, 198});
  for (const Case& c : cases) {
    EditItem* item = SelectNewItem(c.make(), c.curves);
    // The object's face count at a resolution, which it then keeps.
    auto facesAt = [&](int resolution) {
      // Subtracting 3.5 rather than 4 puts the value half a step up: 252 * s * s + 4 is resolution
      // + 0.5, so truncation lands on the resolution despite float rounding.
      item->SetResolutionSlider(std::sqrt((float(resolution) - 3.5f) / 252));
      EXPECT_EQ(item->GetMesh()->GetResolution(), resolution);
      return item->GetFaceCount();
    };
    for (const int resolution : {4, 7, 32, 101, 256}) {
      SCOPED_TRACE(std::string(c.kind) + " at resolution " + std::to_string(resolution));
      // Another resolution's count, typed: the grid's rounding leaves it at most one step off.
      std::vector<std::pair<int, int>> others;
      // The others are measured first because facesAt leaves the item at the resolution it
      // measured, so the case's own resolution, measured last, is what the slider reads. 4 / 2 and
      // 256 + 9 fall outside 4..256 and are skipped.
      for (const int other : {resolution / 2, resolution + 9})
        if (other >= 4 && other <= 256) others.push_back({other, facesAt(other)});
      const int faces = facesAt(resolution);
      // The slider displays the selected item's face count exactly.
      EXPECT_EQ(slider.ToDisplay(slider.GetValue()), float(faces));
      EXPECT_EQ(SentResolution(slider.FromDisplay(float(faces))), resolution) << "OK on the shown count keeps it";
      for (const auto& [other, otherFaces] : others)
        EXPECT_NEAR(SentResolution(slider.FromDisplay(float(otherFaces))), other, 1) << otherFaces << " faces";
    }
  }
}

TEST(HlsColour, PrimariesAndGreysRoundTrip) {
  struct Case {
    uint32_t colour;
    float hue, luminance, saturation;
  };
  // Hue runs on a 0..239 scale, with green at 80 and blue at 160. Greys have saturation 0 and take
  // hue 160, and grey 0x80 has luminance 120 of 240.
  const Case cases[] = {
      {0xFF0000, 0, 0.5f, 1},
      {0x00FF00, 80 / 239.0f, 0.5f, 1},
      {0x0000FF, 160 / 239.0f, 0.5f, 1},
      {0x808080, 160 / 239.0f, 120 / 240.0f, 0},
      {0xFFFFFF, 160 / 239.0f, 1, 0},
      {0x000000, 160 / 239.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    const Hls hls = RGBToHLS(UnpackRgb(c.colour));
    EXPECT_FLOAT_EQ(hls.hue, c.hue);
    EXPECT_FLOAT_EQ(hls.luminance, c.luminance);
    EXPECT_FLOAT_EQ(hls.saturation, c.saturation);
    // Converting back and packing with alpha 0xFF gives the same colour with that alpha.
    EXPECT_EQ(PackRgb(HLSToRGB(hls), 0xFF), 0xFF000000u | c.colour);
  }
  // A saturation above 1 behaves as 1, and NaN in every channel gives black.
  EXPECT_EQ(PackRgb(HLSToRGB({0.5f, 0.5f, 2.0f}), 0), PackRgb(HLSToRGB({0.5f, 0.5f, 1.0f}), 0)) << "clamped";
  EXPECT_EQ(PackRgb(HLSToRGB({NAN, NAN, NAN}), 0xFF), 0xFF000000u);
}

TEST_F(SliderTest, ColourAreasPickFromTheScratchColourAndRememberWhatGreyLoses) {
  // Both areas share one memory, so a hue taken by one is seen by the other.
  ColourAreaMemory memory;
  ColourArea hueArea(context, nullptr, {4, 69, 52, 117}, ColourArea::Kind::HueSaturation, memory);
  ColourArea lumArea(context, nullptr, {52, 69, 154, 117}, ColourArea::Kind::LuminanceSaturation, memory);
  // A grey: its hue is the remembered one.
  painting.colours[3] = 0xFF808080;
  memory.hue = 0.25f;
  // For a grey, the hue area shows the remembered hue.
  EXPECT_FLOAT_EQ(hueArea.GetValue().x, 0.25f);
  // Pressing on a coloured active colour takes its hue, so the luminance area keeps it.
  painting.colours[3] = 0xFF0000FF;
  lumArea.OnMouseDown(0, {60, 80});
  // The press sends the active colour as the scratch colour and stores its hue, blue's 160 / 239,
  // in the shared memory.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"PaintBox:SetScratchColour:" + std::to_string(0xFF0000FFu)}));
  EXPECT_FLOAT_EQ(memory.hue, 160 / 239.0f);
  painting.scratch = 0xFF0000FF;
  // The middle of the inner rectangle: luminance 0.5, saturation 0.5.
  lumArea.OnMouseMove({103, 93});
  lumArea.OnMouseUp({103, 93});
  const std::vector<std::string> sent = TakeLog();
  ASSERT_EQ(sent.size(), 1u);
  // The colour is the decimal text after the last colon of the message.
  const uint32_t colour = uint32_t(std::stoul(sent[0].substr(sent[0].rfind(':') + 1)));
  EXPECT_EQ(colour >> 24, 0xFFu);
  // Blue still exceeds red, so the remembered hue survives the move.
  EXPECT_GT(colour & 0xFF, (colour >> 16) & 0xFF) << "still blue";
  EXPECT_NEAR(RGBToHLS(UnpackRgb(colour)).luminance, 0.5f, 0.01f);
}

TEST_F(SliderTest, BrushShapeSetsTheSoftnessOfTheCurrentFamily) {
  BrushShapeControl shape(context, nullptr, {47, 18, 95, 50});
  // The default softness is 0.5.
  EXPECT_FLOAT_EQ(shape.GetValue().x, 0.5f);
  painting.brushName = "Smooth";
  painting.record = {0.75f, 4, 0.5f};
  shape.OnMouseDown(0, {60, 30});
  shape.OnMouseMove({51 + 10, 30});
  shape.OnMouseMove({200, 30});
  shape.OnMouseUp({200, 30});
  // The two messages keep the first two fields of the Smooth record, 0.75 and 4, and replace the
  // third with the softness. Ten pixels past x 51 give 0.25, and a point far right of the control
  // gives 1.
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"PaintBox:SetSmoothBrush:0.75,4.,0.25", "PaintBox:SetSmoothBrush:0.75,4.,1."}));
}

}  // namespace
