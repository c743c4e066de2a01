// The dialogs and message boxes the program asks its host for; each host answers them its own way
// (GTK shows native dialogs, the headless host takes answers from a queue, tests use a double).
#pragma once

#include <optional>
#include <string>

namespace platform {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class DialogAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
  bool save = false;
  std::string title;
  // Filter in the program's own form: "Kelpa Files (*.klp)|*.klp|All Files (*.*)|*.*||".
  std::string filter;
  std::string defaultExtension;
  std::string initialPath;
};

struct RgbColour {
  unsigned char r = 0, g = 0, b = 0;
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  virtual DialogAnswer ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons,
                                   MessageIcon icon) = 0;
  // Empty when the user cancels.
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
  virtual std::optional<RgbColour> ChooseColour(RgbColour initial) = 0;
  virtual std::optional<std::string> EnterText(const std::string& title, const std::string& initial) = 0;
};

// The host in charge; set once at start-up (or by a test). Null until then.
DialogHost* GetDialogHost();
void SetDialogHost(DialogHost* host);

}  // namespace platform
