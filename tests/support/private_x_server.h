// A private Xvfb for tests that open real windows: it picks a free display itself and stops with the test.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

inline bool XvfbInstalled() {
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (std::filesystem::exists(std::filesystem::path(dirs.substr(start, end - start)) / "Xvfb")) return true;
    start = end + 1;
  }
  return false;
}

// Stops a child process: politely first, then for good; `pid` is cleared once it is reaped.
inline void StopChild(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// One 1280 x 1024 screen; `extraArguments` go to the server as they are (such as -fbdir FOLDER).
class PrivateXServer {
 public:
  bool Start(const std::vector<std::string>& extraArguments = {}) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> words{"Xvfb",      "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp"};
    words.insert(words.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      execvp("Xvfb", argv.data());
      _exit(127);
    }
    close(fds[1]);
    // The server may write the number and its line end separately, and dies if the pipe is gone
    // before it is done: read the whole line and keep our end open while the server runs.
    status_fd_ = fds[0];
    std::string text;
    char c = 0;
    while (pid_ > 0 && text.size() < 16) {
      const ssize_t got = read(status_fd_, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || c == '\n') break;
      text += c;
    }
    if (text.empty()) return false;
    display_ = ":" + text;
    return true;
  }
  ~PrivateXServer() {
    StopChild(pid_);
    if (status_fd_ >= 0) close(status_fd_);
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  int status_fd_ = -1;
  std::string display_;
};

}  // namespace test_support
