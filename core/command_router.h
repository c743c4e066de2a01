// The single command bus: named targets, addressed lines, script recording and playback.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/playback_control.h"
#include "platform/geometry/vec3.h"

class CommandTarget;

// The indirect target names ("?SelectedObject", ...) by the kind number the scene resolves.
enum class IndirectTarget {
  SelectedObject = 0,
  SelectedCurve = 1,
  SelectedItem = 2,
  ScratchCurve = 3,
  SelectedTexture = 4
};

// What the router asks of the scene: the target of an indirect name, or none. The activity implements it.
class IndirectTargets {
 public:
  virtual CommandTarget* ResolveIndirect(IndirectTarget kind) = 0;
  // The command face of the visible view with this name ("?View:<name>").
  virtual CommandTarget* FindViewByName(std::string_view viewName) = 0;

 protected:
  ~IndirectTargets() = default;
};

// The frames playback draws; the application implements it.
class PlaybackFrames {
 public:
  // Drops the single-view restriction, asks for everything and draws a frame at once (script pacing).
  virtual void RedrawAllNow() = 0;
  // Draws a frame when one was requested; paused playback still shows what it asked for.
  virtual void DrawRequestedFrame() = 0;

 protected:
  ~PlaybackFrames() = default;
};

// What a recording and a playback need of the program around the router; the activity implements it.
class ScriptSession {
 public:
  // Command lines that set the state the recorded verbs read and no recorded line sets (brushes, colours,
  // the tool, options): as the program has it now. They open every recording, so its replay starts from
  // the state the recording started from.
  virtual std::vector<std::string> StateLines() = 0;
  // Starts the random generators over, at the start of a recording and of a playback alike, so a replay
  // draws the numbers the recording drew.
  virtual void RestartRandomNumbers() = 0;

 protected:
  ~ScriptSession() = default;
};

// Keeps the registry of named targets, resolves the target of each line, delivers it, appends what
// passes to the script being recorded and plays a script one line per idle pass. Targets are
// registered by reference and owned by their creators.
class CommandRouter {
 public:
  static constexpr std::string_view kScriptFilter = "TXT (*.txt) |*.txt|All Files (*.*) |*.*||";
  static constexpr std::string_view kHeadScriptName = "KelpaHeadScript.txt";
  // Comment lines around the state that opens a recording; what the user did follows the second.
  static constexpr std::string_view kStateComment = "//STATE";
  static constexpr std::string_view kSessionComment = "//SESSION";

  CommandRouter();
  ~CommandRouter();
  CommandRouter(const CommandRouter&) = delete;
  CommandRouter& operator=(const CommandRouter&) = delete;

  // Handed over once by their owners; a router without them (a tool, a test) resolves no indirect name and
  // draws no frame.
  void SetIndirectTargets(IndirectTargets* targets) { indirectTargets_ = targets; }
  void SetPlaybackFrames(PlaybackFrames* frames) { frames_ = frames; }
  void SetScriptSession(ScriptSession* session) { session_ = session; }
  PlaybackControl& GetPlaybackControl() { return playbackControl_; }

  // The first registration of a name wins.
  void RegisterTarget(const std::string& name, CommandTarget* target);
  void SendCommand(const std::string& line);
  void SetListener(const std::string& targetName);
  void ClearListener() { listener_ = nullptr; }
  CommandTarget* GetListener() const { return listener_; }
  void SendToListener(const std::string& text);

  // Drag blocks: "START:" + name, one line per move, "END:" + name.
  void StartScript(const std::string& blockName);
  void EndScript();
  void EndScriptIfOpen();
  void RecordIntPair(int32_t a, int32_t b);
  void RecordFloatPair(float a, float b);
  void RecordFloatValue(float value);
  void RecordVector(const Vec3& value);
  void RecordNamed(const std::string& text);

  // Recording: on until StopRecording once a script file is chosen (and created holding the state lines).
  void BrowseScript();
  void StartRecording(const std::string& path);
  void StopRecording() { recordPath_.clear(); }
  const std::string& RecordPath() const { return recordPath_; }

  // Playback. ChooseScriptToPlay asks for the file only, so a caller can prepare the scene after OK.
  std::optional<std::string> ChooseScriptToPlay();
  void PlayScriptDialog();
  // False when the file cannot be opened (playback is then off); that is reported.
  bool StartPlayback(const std::string& path);
  // One line per idle pass; true while the main loop should keep idling.
  bool PlayNextLine();
  bool IsPlaying() const { return playing_; }
  uint32_t LineCounter() const { return lineCounter_; }
  uint32_t ScriptSpeed() const { return scriptSpeed_; }

  // Called by a target's destructor: no router may keep it as listener, saved listener or name.
  static void ForgetTargetEverywhere(CommandTarget* target);

 private:
  std::optional<CommandTarget*> Resolve(const std::string& targetName) const;
  void Deliver(CommandTarget* target, const std::string& text);
  // Lines are recorded while a script is being recorded, none is playing and no handler sent them.
  bool Recording() const { return !recordPath_.empty() && !playing_ && dispatchDepth_ == 0; }
  void Record(std::string_view line, bool cutBlockName);
  // The opening of a recording: the session's state lines as addressed lines, between the two comments.
  void RecordState();
  void RecordAndSend(const std::string& line);
  void ExecuteScriptLine(std::string line);
  void PaceFrames();
  void EndPlayback();
  void ForgetTarget(CommandTarget* target);

  IndirectTargets* indirectTargets_ = nullptr;
  PlaybackFrames* frames_ = nullptr;
  ScriptSession* session_ = nullptr;
  PlaybackControl playbackControl_;
  std::unordered_map<std::string, CommandTarget*> targets_;
  CommandTarget* listener_ = nullptr;
  // Listeners to restore when an addressed line in flight ends, innermost last.
  std::vector<CommandTarget*> addressedReturns_;
  // How deep lines are nested inside handlers; only lines sent at depth 0 are recorded, since
  // playing the outer line sends the inner ones again.
  int dispatchDepth_ = 0;
  std::string blockName_;
  std::string recordPath_;

  std::optional<std::ifstream> playbackFile_;
  bool playing_ = false;
  uint32_t lineCounter_ = 0;
  std::string blockPrefix_;
  // Listeners saved by played "startInstant" lines; instant mode while not empty.
  std::vector<CommandTarget*> instantReturns_;
  uint32_t scriptSpeed_ = 0;
  double frameAccumulator_ = 0.0;
};

// The one router of the program, published by the activity that owns it.
extern CommandRouter* g_pCommandRouter;
