// The dialogs and message boxes the program asks its host for; each host answers them its own way
// (GTK shows native dialogs, the headless host takes answers from a queue, tests use a double).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The failure type (platform/status.h), declared only: much of the program reads this header, and some of it
// names the device's platform::Status as plain Status.
template <typename T>
class Result;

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

// One line of a form dialog, under the frame named by its group (no frame when the group is empty): a static
// text, a check box (value 0 or 1), or a number typed into a box, whole or not, within its range.
struct FormField {
  enum class Kind { Static, Check, Integer, Number };
  std::string group;
  std::string label;
  Kind kind = Kind::Check;
  double value = 0;
  double minimum = 0;
  double maximum = 1;
};

struct FormRequest {
  std::string title;
  std::vector<FormField> fields;
};

// A field's value as its box shows it: "0" or "1", a whole number, or a number without trailing zeros.
std::string FormValueText(const FormField& field);
// What was typed (or answered) into a field's box: the value, or the message the form shows and stays up
// with ("Please enter an integer between 1 and 12.").
::Result<double> ParseFormValue(const FormField& field, std::string_view text);

// What a number box holds, read as every box of the program reads it: blanks around an optional sign, then
// decimal digits with an optional fraction and exponent. None for anything else ("abc", "nan", "inf", "",
// "1,5") and for a number too large for a double.
std::optional<double> ReadNumber(std::string_view text);
// What a number box says of text that is not a number.
inline constexpr const char* kNotANumber = "Please enter a number.";

// The four buttons of the modeless playback control, in their order on the dialog.
enum class PlaybackButton { Slow, Pause, Fast, Play };

inline constexpr std::size_t kMaxEnteredText = 256;

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  virtual DialogAnswer ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons,
                                   MessageIcon icon) = 0;
  // A warning about the machine rather than the user's work, with an OK button. A host that plays answers
  // shows it without taking one, so the same answers serve machines that show it and machines that do not.
  virtual void ShowNotice(const std::string& text, const std::string& caption);
  // Empty when the user cancels.
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
  virtual std::optional<RgbColour> ChooseColour(RgbColour initial) = 0;
  // At most kMaxEnteredText characters are accepted.
  virtual std::optional<std::string> EnterText(const std::string& title, const std::string& initial) = 0;
  // A modal form with OK and Cancel: true on OK, with the fields holding what was entered. A value outside its
  // field's range is refused, with the form's message, before the form closes.
  virtual bool EditForm(FormRequest& form) = 0;
  // A host without an About box of its own shows the texts in a message box.
  virtual void ShowAbout(const std::string& product, const std::string& versionText);
  // The dialog stays up until the returned object is destroyed; null from a host that has none.
  virtual std::unique_ptr<ProgressDialog> OpenProgress(const std::string& caption);
  // Shows or hides the modeless "Playback Control"; presses arrive through `onButton`. A host
  // without one ignores it.
  virtual void ShowPlaybackControl(bool shown, std::function<void(PlaybackButton)> onButton);
};

// The host in charge: set once at start-up by the program (or a test's fixture), before anything asks.
DialogHost& GetDialogHost();
// Returns the host it replaces, so a test's scope can put it back.
DialogHost* SetDialogHost(DialogHost* host);

}  // namespace platform
