// The single command bus: named targets, addressed lines, script recording and playback.
#include "core/command_router.h"

#include <algorithm>
#include <array>

#include "core/command_target.h"
#include "core/command_text.h"
#include "core/redraw.h"
#include "core/script_file.h"
#include "core/small_dialogs.h"
#include "platform/files/program_folder.h"
#include "platform/host/dialogs.h"

CommandRouter* g_pCommandRouter = nullptr;

namespace {

// Every live router, so a dying target can be forgotten by each (tests and tools make their own).
std::vector<CommandRouter*>& LiveRouters() {
  // The vector is allocated once and never freed, so routers destroyed during program exit can
  // still erase themselves from it after other statics are gone.
  static std::vector<CommandRouter*>* routers = new std::vector<CommandRouter*>();
  return *routers;
}

struct IndirectName {
  std::string_view name;
  IndirectTarget kind;
};
// Names that may follow "?" in a target name; Resolve asks the indirect target source for the
// matching kind, so "?SelectedCurve" follows the selection at the moment the line is sent.
constexpr std::array<IndirectName, 5> kIndirectNames = {{
    {"SelectedObject", IndirectTarget::SelectedObject},
    {"SelectedCurve", IndirectTarget::SelectedCurve},
    {"SelectedItem", IndirectTarget::SelectedItem},
    {"ScratchCurve", IndirectTarget::ScratchCurve},
    {"SelectedTexture", IndirectTarget::SelectedTexture},
}};

// Steps of 1/f are inexact in binary; the tolerance keeps whole periods (Fast: every 50th command) exact.
constexpr double kPacingTolerance = 1e-6;
// Lower bound for the playback speed factor, so PaceFrames never divides by zero; at this bound
// each line adds a billion to the accumulator, so the next line always redraws.
constexpr double kSmallestSpeedFactor = 0.000000001;

// Counts how deeply Dispatch calls are nested while a target handles a line; the destructor lowers
// the count again even when Dispatch leaves by an exception.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

// "!" + target + ":" + the rest; a line without a colon has no target.
struct AddressedLine {
  std::string target;
  std::string rest;
};
// For "!Panel:Show" the target is "Panel" and the rest "Show"; substr(1) drops the first character
// of the left part, whatever it is.
AddressedLine SplitAddressed(std::string_view line) {
  const TextSplit split = SplitAtFirst(line, ':');
  return {std::string(split.left.empty() ? std::string_view() : split.left.substr(1)), std::string(split.right)};
}

}  // namespace

CommandRouter::CommandRouter() { LiveRouters().push_back(this); }

CommandRouter::~CommandRouter() { std::erase(LiveRouters(), this); }

// Called when a target dies, so that no live router keeps a pointer to it as listener, return
// entry or named target.
void CommandRouter::ForgetTargetEverywhere(CommandTarget* target) {
  for (CommandRouter* router : LiveRouters()) router->ForgetTarget(target);
}

// Return stacks keep their size: entries become null instead of being removed, so later pops stay
// paired with their pushes and simply restore no listener.
void CommandRouter::ForgetTarget(CommandTarget* target) {
  if (listener_ == target) listener_ = nullptr;
  std::replace(addressedReturns_.begin(), addressedReturns_.end(), target, static_cast<CommandTarget*>(nullptr));
  std::replace(instantReturns_.begin(), instantReturns_.end(), target, static_cast<CommandTarget*>(nullptr));
  std::erase_if(targets_, [target](const auto& entry) { return entry.second == target; });
}

// try_emplace keeps the first target registered under a name; a null target is ignored.
void CommandRouter::RegisterTarget(const std::string& name, CommandTarget* target) {
  if (target) targets_.try_emplace(name, target);
}

// Empty result: the name leaves the listener as it is.
std::optional<CommandTarget*> CommandRouter::Resolve(const std::string& targetName) const {
  // Plain names are looked up directly, and an unknown one gives no result. "?View:Name" asks for
  // a view by name, and any other prefix before a colon gives no result. A known indirect name
  // yields a target, or null when no indirect source is set. That null does clear the listener.
  if (!targetName.starts_with('?')) {
    auto found = targets_.find(targetName);
    if (found == targets_.end()) return std::nullopt;
    return found->second;
  }
  std::string_view indirect = std::string_view(targetName).substr(1);
  if (indirect.find(':') != std::string_view::npos) {
    TextSplit split = SplitAtFirst(indirect, ':');
    if (split.left != "View") return std::nullopt;
    return indirectTargets_ ? indirectTargets_->FindViewByName(split.right) : nullptr;
  }
  for (const IndirectName& entry : kIndirectNames) {
    if (entry.name == indirect) return indirectTargets_ ? indirectTargets_->ResolveIndirect(entry.kind) : nullptr;
  }
  return std::nullopt;
}

void CommandRouter::SetListener(const std::string& targetName) {
  // Recorded before resolving, so the script keeps the line even when the name is unknown now.
  Record("SetListener:" + targetName, false);
  if (std::optional<CommandTarget*> resolved = Resolve(targetName)) listener_ = *resolved;
}

void CommandRouter::Deliver(CommandTarget* target, const std::string& text) {
  {
    // The guard covers only the dispatch, so the redraw check below runs at the caller's depth.
    DepthGuard depth(dispatchDepth_);
    target->Dispatch(text);
  }
  // A line that asked for a redraw is shown at the next idle pass, whoever sent it.
  if (g_redraw.requested != 0) RequestRender();
}

void CommandRouter::Record(std::string_view line, bool cutBlockName) {
  if (!Recording()) return;
  // With block "Drag", "Drag:3,4" is recorded as "3,4", because playback prepends "Drag:" again
  // from the START line. The colon check keeps "Dragged:..." uncut.
  if (cutBlockName && line.starts_with(blockName_) && line.substr(blockName_.size()).starts_with(':'))
    line.remove_prefix(blockName_.size() + 1);
  // A file that cannot be written loses this one line; recording goes on.
  AppendScriptLine(recordPath_, line);
}

void CommandRouter::RecordAndSend(const std::string& line) {
  // Without a listener the line is neither recorded nor sent.
  if (!listener_) return;
  Record(line, true);
  Deliver(listener_, line);
}

void CommandRouter::SendCommand(const std::string& line) {
  if (!line.starts_with('!')) {
    RecordAndSend(line);
    return;
  }
  const AddressedLine addressed = SplitAddressed(line);
  // The line that starts a recording leaves no closing line without its opening one.
  const bool opened = Recording();
  // Pushed before the listener changes, so the earlier listener returns even when the target is
  // unknown or recording starts during delivery.
  addressedReturns_.push_back(listener_);
  Record("startInstant", false);
  SetListener(addressed.target);
  if (listener_) {
    // Played back without a block prefix, so recorded without cutting one.
    Record(addressed.rest, false);
    Deliver(listener_, addressed.rest);
  }
  if (opened) Record("endInstant\n", false);
  // The saved listener may have become null if it died while the line was handled.
  listener_ = addressedReturns_.back();
  addressedReturns_.pop_back();
}

void CommandRouter::SendToListener(const std::string& text) { RecordAndSend(text); }

void CommandRouter::StartScript(const std::string& blockName) {
  // Blocks never nest; an open block is closed with its own END line first.
  EndScriptIfOpen();
  blockName_ = blockName;
  RecordAndSend("START:" + blockName);
}

void CommandRouter::EndScript() {
  RecordAndSend("END:" + blockName_);
  blockName_.clear();
}

void CommandRouter::EndScriptIfOpen() {
  if (!blockName_.empty()) EndScript();
}

void CommandRouter::RecordIntPair(int32_t a, int32_t b) {
  // With block "Drag", a=3 and b=-4 this sends "Drag:3,-4", which is recorded as "3,-4".
  RecordAndSend(blockName_ + ":" + IntToString(a) + "," + IntToString(b));
}

void CommandRouter::RecordFloatPair(float a, float b) {
  RecordAndSend(blockName_ + ":" + FloatToString(a, kCommandDigits) + "," + FloatToString(b, kCommandDigits));
}

void CommandRouter::RecordFloatValue(float value) {
  RecordAndSend(blockName_ + ":" + FloatToString(value, kCommandDigits));
}

void CommandRouter::RecordVector(const Vec3& value) {
  // Vectors are sent only inside an open block.
  if (blockName_.empty()) return;
  RecordAndSend(blockName_ + ":" + Vec3ToString(value, kCommandDigits));
}

void CommandRouter::RecordNamed(const std::string& text) { RecordAndSend(blockName_ + ":" + text); }

void CommandRouter::BrowseScript() {
  platform::FileDialogRequest request;
  request.title = "Record Script";
  request.save = true;
  request.filter = kScriptFilter;
  request.defaultExtension = "txt";
  if (std::optional<std::string> chosen = platform::GetDialogHost().ChooseFile(request)) StartRecording(*chosen);
}

void CommandRouter::StartRecording(const std::string& path) {
  // The file is emptied or created first. On failure the error is shown, and recordPath_ and the
  // session stay as they were.
  if (const Status created = CreateEmptyScript(path); !created) {
    ReportError("Cannot record into " + path + ": " + created.reason() + ".");
    return;
  }
  recordPath_ = path;
  if (!session_) return;
  // Playback restarts the random numbers too, so the recorded edits see the same sequence when
  // replayed.
  session_->RestartRandomNumbers();
  RecordState();
}

void CommandRouter::RecordState() {
  // Written as recorded addressed lines are, in one go.
  std::string text(kStateComment);
  // Each state line "!T:R" is written as an instant section setting listener T, the same form
  // SendCommand records.
  for (const std::string& line : session_->StateLines()) {
    const AddressedLine addressed = SplitAddressed(line);
    text += "\nstartInstant\nSetListener:" + addressed.target + "\n" + addressed.rest + "\nendInstant\n";
  }
  text += "\n";
  text += kSessionComment;
  AppendScriptLine(recordPath_, text);
}

std::optional<std::string> CommandRouter::ChooseScriptToPlay() {
  platform::FileDialogRequest request;
  request.title = "Play Script";
  request.filter = kScriptFilter;
  request.initialPath = (platform::ProgramFolder() / kHeadScriptName).string();
  return platform::GetDialogHost().ChooseFile(request);
}

void CommandRouter::PlayScriptDialog() {
  std::optional<std::string> chosen = ChooseScriptToPlay();
  if (chosen) StartPlayback(*chosen);
}

bool CommandRouter::StartPlayback(const std::string& path) {
  // Any script still playing is closed first. On failure playback stops and its control is hidden.
  playbackFile_.reset();
  Result<std::ifstream> file = OpenScriptForReading(path);
  if (!file) {
    playing_ = false;
    playbackControl_.Hide();
    ReportError("Cannot play " + path + ": " + file.reason() + ".");
    return false;
  }
  playbackFile_.emplace(std::move(file.value()));
  lineCounter_ = 0;
  playing_ = true;
  // A script that ended inside a block or an instant section must not affect this one.
  blockPrefix_.clear();
  instantReturns_.clear();
  if (session_) session_->RestartRandomNumbers();
  playbackControl_.Show();
  return true;
}

void CommandRouter::EndPlayback() {
  playbackFile_.reset();
  playing_ = false;
  playbackControl_.Hide();
}

// True when a line was consumed, including comment and blank lines. False when not playing, paused
// or at the end of the file, and the end also stops playback.
bool CommandRouter::PlayNextLine() {
  if (!playing_ || !playbackFile_) return false;
  if (playbackControl_.IsPaused()) {
    // No line is read, but frames asked for meanwhile are still drawn.
    if (frames_) frames_->DrawRequestedFrame();
    return false;
  }
  std::string line;
  if (!ReadScriptLine(*playbackFile_, line)) {
    EndPlayback();
    return false;
  }
  ++lineCounter_;
  if (!line.empty() && !line.starts_with('/')) ExecuteScriptLine(std::move(line));
  return true;
}

void CommandRouter::ExecuteScriptLine(std::string line) {
  // Control words (SetListener, ScriptSpeed, START, END, startInstant, endInstant) only change
  // router state or pass START and END lines as they are. Only ordinary lines below are paced.
  std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
  constexpr std::string_view kSetListener = "SetListener:";
  constexpr std::string_view kScriptSpeed = "ScriptSpeed:";
  constexpr std::string_view kStart = "START:";
  constexpr std::string_view kEnd = "END:";
  if (line.empty()) return;
  if (line.starts_with(kSetListener)) {
    if (std::optional<CommandTarget*> resolved = Resolve(line.substr(kSetListener.size()))) listener_ = *resolved;
  } else if (line.starts_with(kScriptSpeed)) {
    scriptSpeed_ = ParseUInt(std::string_view(line).substr(kScriptSpeed.size()));
  } else if (line.starts_with(kStart)) {
    // From "START:Drag" the prefix "Drag:" is set, which later block lines get prepended.
    blockPrefix_ = line.substr(kStart.size()) + ":";
    if (listener_) Deliver(listener_, line);
  } else if (line.starts_with(kEnd)) {
    blockPrefix_.clear();
    if (listener_) Deliver(listener_, line);
  } else if (line.starts_with("startInstant")) {
    instantReturns_.push_back(listener_);
  } else if (line.starts_with("endInstant")) {
    // An unmatched endInstant is ignored rather than popping an empty stack.
    if (instantReturns_.empty()) return;
    listener_ = instantReturns_.back();
    instantReturns_.pop_back();
  } else {
    line = WithoutBlanks(line);
    if (line.empty()) return;
    if (line.starts_with('!')) {
      // Recordings spell an addressed line out; one written by hand reaches its target as it does live.
      SendCommand(line);
    } else if (listener_) {
      // Addressed lines stand between "startInstant" and "endInstant" and carry no block name.
      Deliver(listener_, instantReturns_.empty() ? blockPrefix_ + line : line);
    }
    PaceFrames();
  }
}

void CommandRouter::PaceFrames() {
  // With scriptSpeed_ 49 a redraw happens once the accumulator reaches 50: every 50 lines at
  // factor 1, every 100 at factor 2, since each line adds 1/factor.
  if (static_cast<double>(scriptSpeed_) + 1.0 <= frameAccumulator_ + kPacingTolerance) {
    frameAccumulator_ = 0.0;
    if (frames_) frames_->RedrawAllNow();
  }
  const double factor = playbackControl_.SpeedFactor();
  frameAccumulator_ += 1.0 / (factor <= kSmallestSpeedFactor ? kSmallestSpeedFactor : factor);
}
