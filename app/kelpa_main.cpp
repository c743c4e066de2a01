// The program: picks the GTK host when there is a display (headless otherwise), builds the program on it and
// runs it on a document or script named on the command line.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/main_frame.h"
#include "platform/host/gtk/gtk_host.h"
#include "platform/host/headless/headless_host.h"
#include "scene/program.h"

namespace {

// Printed to stdout for help and to stderr after a parse error. Help is recognised only as the
// very first argument.
constexpr const char* kUsage =
    "usage: kelpa [--headless] [--size WxH] [--answers FILE] [--events FILE] [path]\n"
    "  path        a document (.klp) to open or a script (.txt) to play\n"
    "  --headless  run without a window (also the default when there is no display)\n"
    "  --size WxH  headless back-buffer size (default 1024x768)\n"
    "  --answers   answers for dialogs, one a line: yes, no, cancel, ok, file PATH, colour R,G,B, text WORDS\n"
    "  --events    synthetic input, one event a line, delivered whenever the program is idle\n";

// Holds the parsed command line; path stays empty when no path is given.
struct Options {
  bool headless = false;
  // Used only when the headless host is chosen, where it is moved into the host; the GTK host
  // ignores size, answers and events.
  platform::headless::HeadlessOptions run;
  std::string path;
};

// Reads the options; an error message when they are wrong.
Status ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Consumes the next argument as the option's value by advancing i, so the loop skips it. It
    // fails when the option is last. For example, "--size 800x600 doc.klp" reads argv[2] at i=1,
    // and the loop resumes at i=3.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--size") {
      // Both a missing value and one that ParseSize rejects give the same message.
      if (!value(text) || !platform::headless::ParseSize(text, options.run.size)) {
        return Status::Error("--size needs WxH with sides 1 to 16384");
      }
    } else if (arg == "--answers") {
      if (!value(text)) return Status::Error("--answers needs a file");
      // The file is read while parsing, so an unreadable or malformed file stops the program
      // before any host opens, with the reader's own status as the reason.
      Result<std::vector<platform::headless::Answer>> answers = platform::headless::ReadAnswersFile(text);
      if (!answers) return answers.status();
      options.run.answers = std::move(answers.value());
    } else if (arg == "--events") {
      if (!value(text)) return Status::Error("--events needs a file");
      Result<std::vector<platform::headless::Event>> events = platform::headless::ReadEventsFile(text);
      if (!events) return events.status();
      options.run.events = std::move(events.value());
    } else if (arg.starts_with("--")) {
      return Status::Error("unknown option " + arg);
    } else if (options.path.empty()) {
      options.path = arg;
    } else {
      return Status::Error("only one path may be given");
    }
  }
  return Status::Ok();
}

// Case-insensitive, so "RUN.TXT" matches ".txt". A text shorter than the suffix never matches.
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  return strncasecmp(text.c_str() + text.size() - suffix.size(), suffix.c_str(), suffix.size()) == 0;
}

// A variable that is set but empty counts as no display.
bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// The message is chosen only by extension: ".txt" is reported as a script, and anything else as a
// document.
void ReportCommandLineFailure(const std::string& path) {
  if (EndsWithNoCase(path, ".txt"))
    std::cerr << "kelpa: cannot open the script " << path << std::endl;
  else
    std::cerr << "kelpa: the document " << path << " could not be read whole" << std::endl;
}

// Sets failed only when the program reports a command-line failure and never clears it. Run's
// status is returned unchanged.
int RunProgram(platform::Host& host, const std::string& path, bool& failed) {
  Program program(host);
  const int status = program.Run(path);
  if (program.CommandLineFailed()) {
    ReportCommandLineFailure(path);
    failed = true;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kUsage;
    return 0;
  }
  // Parse errors exit with 2, which tells them apart from run failures.
  if (const Status parsed = ParseOptions(argc, argv, options); !parsed) {
    std::cerr << "kelpa: " << parsed.reason() << "\n" << kUsage;
    return 2;
  }
  bool failed = false;
  int status = 0;
  // GTK is used only when it is not forced off, a display variable is set and OpenDisplay
  // succeeds. A failed OpenDisplay falls back to headless rather than exiting.
  if (!options.headless && HasDisplay() && platform::gtk::GtkHost::OpenDisplay(&argc, &argv)) {
    platform::gtk::GtkHost host(CMainFrame::kCreationSize);
    status = RunProgram(host, options.path, failed);
  } else {
    platform::headless::HeadlessHost host(std::move(options.run), std::cerr);
    // A missing offscreen GL context is only a warning; the program still runs without drawing
    // frames.
    if (const Status offscreen = host.UseOffscreenGl(); !offscreen) {
      std::cerr << "kelpa: no offscreen GL context (" << offscreen.reason() << "); frames are not drawn" << std::endl;
    }
    status = RunProgram(host, options.path, failed);
  }
  // A nonzero status from Run wins. Otherwise the exit code is 1 when the command-line file
  // failed, else 0. For example, if Run returns 0 but the script could not be opened, the program
  // exits with 1.
  return status != 0 ? status : (failed ? 1 : 0);
}
