// The dialogs and message boxes the program asks its host for; each host answers them its own way
// (GTK shows native dialogs, the headless host takes answers from a queue, tests use a double).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class DialogAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
  bool save = false;
  std::string title;
  // Filter in the program's own form: "Kelpa Files (*.klp)|*.klp|All Files (*.*)|*.*||".
  std::string filter;
  std::string defaultExtension;  // without the dot; added to a typed name that has none
  std::string initialPath;       // a file name, possibly with its folder
  bool overwritePrompt = true;   // save: ask before replacing a file
  bool hideReadOnly = true;
};

// One "name|patterns" pair of a filter string; patterns split at ';' ("*.jpg;*.bmp").
struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;
  bool operator==(const FileFilter&) const = default;
};
std::vector<FileFilter> ParseFilterString(std::string_view filter);

// A chosen name gets the default extension when its last component has none.
std::string WithDefaultExtension(std::string path, std::string_view extension);

struct RgbColour {
  unsigned char r = 0, g = 0, b = 0;
  bool operator==(const RgbColour&) const = default;
};

// A modal dialog with a caption, a status line, a 0-100 bar and Cancel and Close buttons, shown
// while a long job runs; the owner drives the host's loop (Host::PumpPending) meanwhile.
class ProgressDialog {
 public:
  virtual ~ProgressDialog() = default;
  virtual void SetStatus(const std::string& text) = 0;
  virtual void SetPercent(int percent) = 0;  // clamped to 0..100
  virtual void EnableCancel(bool enabled) = 0;
  virtual void EnableClose(bool enabled) = 0;
  // Latched once the user pressed Cancel (or Close).
  virtual bool CancelRequested() const = 0;
};

// A whole number a form dialog edits, and the range its OK accepts.
struct NumberField {
  std::string label;
  int64_t value = 0;
  int64_t minimum = 0;
  int64_t maximum = 0;
};

// A modal form of static texts and number boxes, one a line, with OK and Cancel.
struct NumberForm {
  std::string title;
  std::vector<std::variant<std::string, NumberField>> lines;
};

// The standard check of a typed number: the value when the text is a whole number within the field's
// range; else the message the form shows ("Please enter an integer between 1 and 12.") and keeps open.
struct NumberCheck {
  std::optional<int64_t> value;
  std::string message;
};
NumberCheck CheckNumberText(std::string_view text, const NumberField& field);

// The four buttons of the modeless playback control, in their order on the dialog.
enum class PlaybackButton { Slow, Pause, Fast, Play };

inline constexpr std::size_t kMaxEnteredText = 256;

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  virtual DialogAnswer ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons,
                                   MessageIcon icon) = 0;
  // Empty when the user cancels.
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
  virtual std::optional<RgbColour> ChooseColour(RgbColour initial) = 0;
  // At most kMaxEnteredText characters are accepted.
  virtual std::optional<std::string> EnterText(const std::string& title, const std::string& initial) = 0;
  // The values of the form's number boxes in order once every one is in range and OK is pressed; none on
  // Cancel.
  virtual std::optional<std::vector<int64_t>> EditNumbers(const NumberForm& form) = 0;
  // A host without an About box of its own shows the texts in a message box.
  virtual void ShowAbout(const std::string& product, const std::string& versionText);
  // The dialog stays up until the returned object is destroyed; null from a host that has none.
  virtual std::unique_ptr<ProgressDialog> OpenProgress(const std::string& caption);
  // Shows or hides the modeless "Playback Control"; presses arrive through `onButton`. A host
  // without one ignores it.
  virtual void ShowPlaybackControl(bool shown, std::function<void(PlaybackButton)> onButton);
};

// The host in charge; set once at start-up (or by a test). Null until then.
DialogHost* GetDialogHost();
void SetDialogHost(DialogHost* host);

}  // namespace platform
