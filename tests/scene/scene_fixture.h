// A scene with a few items made the way the verbs make them, and byte helpers for its documents.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/redraw.h"
#include "draw/view_camera.h"
#include "modelling/objects/edit_item.h"
#include "platform/files/memory_file.h"
#include "platform/files/program_folder.h"
#include "scene/scene.h"
#include "tests/support/scene_program_fixture.h"
#include "tests/support/test_folder.h"

class SceneFixture : public ::testing::Test {
 protected:
  // The program's maps are found in this folder.
  explicit SceneFixture(const std::filesystem::path& programFolder = platform::ProgramFolder())
      : wiring_(programFolder) {}

  void SetUp() override {
    folder_ = test_support::FreshTestFolder("scene");
    ::setenv("KELPA_CONFIG_DIR", (folder_ / "config").c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The views share a back buffer of this size.
  static void UseBackBuffer(int32_t width, int32_t height) {
    g_screenLayout.viewArea = {0, 0, width, height};
    g_screenLayout.backBufferWidth = static_cast<uint32_t>(width);
    g_screenLayout.backBufferHeight = static_cast<uint32_t>(height);
  }

  // Draws a stroke into the scratch curve, offset by `shift` along x.
  void DrawStroke(float shift = 0.0f) {
    scene_.HandleCommand("Select", "None");
    EditCurve& stroke = scene_.Items().GetScratchCurve();
    stroke.GetCurve().Clear();
    for (int i = 0; i < 6; ++i)
      stroke.GetCurve().AddPoint({shift + 1.0f + 0.3f * static_cast<float>(i % 2), static_cast<float>(i), 0.0f});
  }

  // A lathe, a line, a loft and a group holding the loft.
  void MakeEachKind() {
    for (const char* kind : {"Lathe", "Line", "Loft"}) {
      DrawStroke();
      scene_.HandleCommand("Create", kind);
    }
    scene_.HandleCommand("Create", "Group");
  }

  std::vector<std::byte> DocumentBytes(const SceneItems& items) {
    MemoryFile file;
    WriteDocument(items, file, scene_.BackBuffer());
    return file.bytes();
  }

  static std::vector<char> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Class id, number and parent of every item, in list order.
  static std::vector<std::tuple<uint32_t, int32_t, int32_t>> Outline(const SceneItems& items) {
    std::vector<std::tuple<uint32_t, int32_t, int32_t>> outline;
    for (int i = 0; i < items.GetObjectCount(); ++i) {
      const EditItem* item = items.GetObject(i);
      outline.emplace_back(item->GetClassId(), item->GetItemNumber(), item->GetParentNumber());
    }
    return outline;
  }

  std::filesystem::path folder_;
  test_support::SceneWiring wiring_;
  Scene& scene_ = wiring_.scene;
};

// The scene started as the program starts it, its views sharing a 400 x 300 back buffer.
class StartedSceneFixture : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    UseBackBuffer(400, 300);
    scene_.Startup();
  }
  void TearDown() override {
    ClearRedraw();
    SceneFixture::TearDown();
  }
};
