// Runs `kelpa --headless` at 320 x 240 with events that save frames, and reads what the frames show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/image/image_file.h"
#include "tests/app/kelpa_run_fixture.h"

// A pixel rectangle, right and bottom excluded.
struct PixelBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The four views of the start layout at 320 x 240, inside their borders.
inline constexpr PixelBox kTopView{1, 1, 159, 119};
inline constexpr PixelBox kPerspectiveView{161, 1, 319, 119};
inline constexpr PixelBox kFrontView{1, 121, 159, 239};
inline constexpr PixelBox kLeftView{161, 121, 319, 239};

// Colours the views show (red, green, blue).
inline constexpr uint32_t kBackgroundColour = 0x6A707A;
inline constexpr uint32_t kStrokeColour = 0xFF00FF;  // the stroke being drawn and edit curves
inline constexpr uint32_t kRecordColour = 0xFF4400;  // the selection's records while none is picked
inline constexpr uint32_t kPickedColour = 0xFFAA00;  // the picked record
inline constexpr uint32_t kAxisColour = 0x4444A0;    // a lathe's axis

// The lathe of kLatheEvents, its stroke put away; it stays selected.
inline const std::string kTypedLathe = std::string(kLatheEvents) + "command !?ScratchCurve:Drawing:CleanUp\n";
// A ray along the x axis crosses the profile at y = 0: the profile becomes the selected curve.
inline constexpr const char* kPickProfile =
    "command !Scene:SetSelectOrigin:10,0,0\n"
    "command !Scene:SelectEditCurve:0,0,0\n";

class FramesFixture : public KelpaRunFixture {
 protected:
  // The events ("{dir}" is the run's folder) and answers of one run.
  // The panels are hidden first, so the four views share the whole window, and the expert interface shows
  // the view headers only while the pointer is over one, so they cover nothing the tests look at.
  Result RunEvents(std::string events, std::string answers = "") {
    events = "command !GUIManager:HidePanels:1\nmenu 32917\n" + events;
    for (std::string* text : {&events, &answers})
      for (std::size_t at; (at = text->find("{dir}")) != std::string::npos;) text->replace(at, 5, folder_.string());
    return Run("--headless --size 320x240 --events '" + Write("events.txt", events) + "' --answers '" +
               Write("answers.txt", answers) + "'");
  }

  // A frame the run saved; empty when it cannot be read.
  platform::Image ReadFrame(const std::string& name) {
    ::Result<platform::DecodedImage> read = platform::LoadImageFile(folder_ / name);
    EXPECT_TRUE(read) << name << ": " << read.reason();
    return read ? read.value().image : platform::Image{};
  }

  template <typename Test>
  static std::size_t CountWhere(const platform::Image& image, PixelBox box, Test test) {
    std::size_t count = 0;
    for (int y = box.top; y < box.bottom && y < int(image.height); ++y)
      for (int x = box.left; x < box.right && x < int(image.width); ++x)
        count += test(image.At(uint32_t(x), uint32_t(y)) & 0xFFFFFF) ? 1 : 0;
    return count;
  }
  static std::size_t CountColour(const platform::Image& image, uint32_t colour, PixelBox box) {
    return CountWhere(image, box, [colour](uint32_t pixel) { return pixel == colour; });
  }
  // Pixels of something drawn: neither the background nor the grid.
  static std::size_t CountNotBackground(const platform::Image& image, PixelBox box) {
    return CountWhere(image, box, [](uint32_t pixel) {
      return pixel != kBackgroundColour && pixel != 0x80868F && pixel != 0x3A3F48;
    });
  }
  // Pixels that differ between two frames of the same size.
  static std::size_t CountDiffering(const platform::Image& a, const platform::Image& b, PixelBox box) {
    if (a.width != b.width || a.height != b.height) return std::size_t(-1);
    std::size_t count = 0;
    for (int y = box.top; y < box.bottom && y < int(a.height); ++y)
      for (int x = box.left; x < box.right && x < int(a.width); ++x)
        count += (a.At(uint32_t(x), uint32_t(y)) & 0xFFFFFF) != (b.At(uint32_t(x), uint32_t(y)) & 0xFFFFFF);
    return count;
  }
};
