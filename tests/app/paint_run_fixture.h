// Runs of the real program that paint by mouse at 800 x 600: a lathe drawn in the front view, strokes over
// it and over a map view, and the pixels of the maps and frames they leave.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image/image_file.h"
#include "tests/app/drag_events.h"
#include "tests/app/kelpa_run_fixture.h"

// 800 x 600 with the start layout: top view at the top left, perspective at the top right, front at the
// bottom left. Making a map kind active brings its map view in place of the top view.
inline constexpr const char* kPaintRunSize = "800x600";

// Across the lathe as the perspective view shows it, and across the middle of the map view.
inline const Stroke kOverLathe{{{640, 100}, {650, 150}, {660, 200}}};
inline const Stroke kOverMap{{{100, 100}, {200, 150}, {300, 200}}};

inline const std::string kMakeLathe =
    "command !ToolManager:SetTool:tCLathe\n" + DragEvents(kAxis) + DragEvents(kProfile);
// A second lathe beside the first, put under it in the group tree; the first is selected again.
inline const std::string kMakeChildLathe =
    "command !ToolManager:SetTool:tCLathe\n" + DragEvents({{{240, 320}, {240, 450}, {240, 580}}}) +
    DragEvents({{{300, 330}, {340, 440}, {290, 570}}}) + "command !Scene:SetParent:1\ncommand !Scene:SelectItem:1\n";
inline const std::string kPaintBrush = "key down 66\nkey up 66\n";
inline const std::string kShowBaseColourMap = "command !PaintBox:SetActiveTexture:3\n";
inline const std::string kSaveDocument = "menu 32847\n";
inline const std::string kUndo = "menu 57643\n";

inline std::vector<char> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Texels of the image that are clearly the default paint colour, pure red, lit or not (the orange of a
// selected object's curves is not).
inline int RedTexels(const std::filesystem::path& path) {
  const Result<platform::DecodedImage> read = platform::LoadImageFile(path);
  if (!read) return -1;
  return static_cast<int>(
      std::count_if(read.value().image.pixels.begin(), read.value().image.pixels.end(),
                    [](uint32_t p) { return (p >> 16 & 0xFF) > 120 && (p >> 8 & 0xFF) < 40 && (p & 0xFF) < 40; }));
}

class PaintRunFixture : public KelpaRunFixture {
 protected:
  // Runs the events with the answers (a last "no" answers the exit prompt); the program's standard error.
  Result RunEvents(const std::string& events, const std::string& answers, const std::string& path = "",
                   const std::string& environment = "") {
    const std::string answerFile = Write("answers.txt", answers + "no\n");
    // The panels are hidden and the view headers show only under the pointer, so the views fill the window.
    const std::string eventFile =
        Write("events.txt", "command !GUIManager:HidePanels:1\nmenu 32917\n" + events + "close\n");
    return Run("--headless --size " + std::string(kPaintRunSize) + " --answers '" + answerFile + "' --events '" +
                   eventFile + "' " + path,
               environment);
  }

  std::string File(const std::string& name) const { return (folder_ / name).string(); }
  std::vector<char> Bytes(const std::string& name) const { return FileBytes(folder_ / name); }
};
