// Doubles of what the core asks of the program above it: answers are public fields, calls are logged.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/command_router.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "core/main_frame.h"
#include "core/paint_controls.h"
#include "core/redraw.h"
#include "core/undo_step.h"

namespace test_support {

inline std::string PointText(platform::Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// A paint box that answers from its fields and logs what it is told.
class RecordingPaintControls : public PaintControls {
 public:
  std::optional<Brush> CurrentBrush() override { return brush; }
  void SelectPaintTool() override { calls.push_back("select paint tool"); }
  std::string ActiveMapKindName() override { return mapKindName; }
  void SetActiveMapKind(int mapKind) override { calls.push_back("map kind " + std::to_string(mapKind)); }
  int ActiveMapKind() override { return mapKind; }
  BrushFamily CurrentMode() override { return mode; }
  std::string BrushName() override { return brushName; }
  BrushRecord CurrentBrushRecord() override { return record; }
  int ActiveColourType() override { return colourType; }
  uint32_t TypedColour(int type) override {
    return type >= 0 && type < 4 ? colours[static_cast<size_t>(type)] : 0xFF000000u;
  }
  uint32_t ScratchColour() override { return scratch; }
  float SelectedObjectValue() override { return baseAlpha; }
  std::string ImageActionName() override { return imageActionName; }

  std::optional<Brush> brush;
  std::string mapKindName = "Colour";
  int mapKind = 3;
  BrushFamily mode = BrushFamily::Paint;
  std::string brushName = "Paint";
  BrushRecord record{1.0f, 8.0f, 0.5f};
  int colourType = PaintControls::kPaintColour;
  std::array<uint32_t, 4> colours{0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFFFF0000u};
  uint32_t scratch = 0;
  float baseAlpha = 1.0f;
  std::string imageActionName = "none.BMP";
  std::vector<std::string> calls;
};

// Panels, selection, tool tips and listeners as the input handler sees them.
class RecordingInputContext : public InputContext {
 public:
  bool IsPanelHidden(int panel) override { return panel >= 0 && panel < 8 && hiddenPanels[size_t(panel)]; }
  bool ArePanelsHidden() override { return panelsHidden; }
  bool IsOverPanels(platform::Point point) override { return point.x >= panelsFromX; }
  bool ExpertGui() override { return expertGui; }
  void UpdateCursor(platform::Point) override {}
  void ShowToolTip(platform::Point point) override { tips.push_back("show " + PointText(point)); }
  void HideToolTip() override { tips.push_back("hide"); }
  InputListener* ListenerAt(platform::Point point) override {
    ++listenerLookups;
    return point.x < listenerBeforeX ? listener : nullptr;
  }
  std::optional<uint32_t> SelectedObjectFlags() override { return selectedFlags; }
  PaintControls& Painting() override { return painting; }
  void Undo() override { ++undos; }

  std::array<bool, 8> hiddenPanels{};
  bool panelsHidden = false;
  int panelsFromX = 1 << 30;
  bool expertGui = false;
  // The listener answers left of listenerBeforeX; every question is counted.
  InputListener* listener = nullptr;
  int listenerBeforeX = 1 << 30;
  int listenerLookups = 0;
  std::optional<uint32_t> selectedFlags;
  RecordingPaintControls painting;
  std::vector<std::string> tips;
  int undos = 0;
};

// The scene as the undo ring sees it.
class RecordingUndoContext : public UndoContext {
 public:
  StreamItem* SelectedObject() override { return selected; }
  std::vector<StreamItem*> SelectionObjects() override { return selection; }
  void ItemRestored(StreamItem&) override { calls.push_back("restored"); }
  void AddStoredItem(File&) override { calls.push_back("add stored"); }
  void RemoveItemByNumber(int32_t itemNumber) override { calls.push_back("remove " + std::to_string(itemNumber)); }
  void WriteImagePixels(uint32_t imageSlot, std::span<const std::byte> pixels) override {
    calls.push_back("pixels " + std::to_string(imageSlot) + " " + std::to_string(pixels.size()));
  }

  StreamItem* selected = nullptr;
  std::vector<StreamItem*> selection;
  std::vector<std::string> calls;
};

// Each indirect name resolves to its target, every view name to one view; the questions are logged.
class RecordingIndirectTargets : public IndirectTargets {
 public:
  CommandTarget* ResolveIndirect(IndirectTarget kind) override {
    askedKinds.push_back(kind);
    return targets[static_cast<size_t>(kind)];
  }
  CommandTarget* FindViewByName(std::string_view name) override {
    askedViews.emplace_back(name);
    return view;
  }
  // Every indirect name resolves to this target.
  void ResolveAllTo(CommandTarget* target) { targets.fill(target); }

  std::array<CommandTarget*, 5> targets{};
  CommandTarget* view = nullptr;
  std::vector<IndirectTarget> askedKinds;
  std::vector<std::string> askedViews;
};

// Counts the frames playback asks for.
class CountingPlaybackFrames : public PlaybackFrames {
 public:
  void RedrawAllNow() override { ++fullFrames; }
  void DrawRequestedFrame() override { ++requestedChecks; }

  int fullFrames = 0;
  int requestedChecks = 0;
};

// The state lines a recording opens with, from a field; the generator restarts are counted.
class RecordingScriptSession : public ScriptSession {
 public:
  std::vector<std::string> StateLines() override { return stateLines; }
  void RestartRandomNumbers() override { ++restarts; }

  std::vector<std::string> stateLines;
  int restarts = 0;
};

// The program the application runs, logging each step it is asked for.
class RecordingAppClient : public AppClient {
 public:
  void Startup() override { calls.push_back("startup"); }
  void PrepareFrame() override { calls.push_back("prepare"); }
  bool DrawFrame(platform::Device&) override {
    calls.push_back("draw");
    frameFlags.push_back(g_redraw.frame);
    return true;
  }
  bool SaveDocument() override {
    calls.push_back("save");
    return saves;
  }
  bool OpenPath(const std::string& path) override {
    calls.push_back("open " + path);
    return opens;
  }
  void RegenerateSelected() override { calls.push_back("regenerate"); }
  void InvalidateDeviceObjects() override { calls.push_back("invalidate"); }
  void RestoreDeviceObjects() override { calls.push_back("restore"); }

  bool saves = true;
  bool opens = true;
  std::vector<std::string> calls;
  // The redraw word of each frame drawn.
  std::vector<uint32_t> frameFlags;
};

// The menu bar's items, logged; none is checked.
class RecordingMenuCommands : public MenuCommands {
 public:
  bool ExecuteMenuCommand(int id) override {
    ids.push_back(id);
    return true;
  }
  platform::MenuItemState MenuCommandState(int) override { return {}; }

  std::vector<int> ids;
};

}  // namespace test_support
