// Document-style paths ("objects\default.klp", "c:\KelpaScript.txt") mapped to this file system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Turns a stored path into a native one. Backslashes become separators; a relative path, a path
// from the root ("\x") and a drive path ("c:\x") all lead below `base`; a native absolute path
// ("/tmp/x") stays as it is. Each component that does not exist as spelled is looked up without
// regard to ASCII case; from the first component found neither way the rest is kept as spelled,
// so new files can be created at the result.
std::filesystem::path ResolveDocumentPath(std::string_view stored, const std::filesystem::path& base);

// As ResolveDocumentPath, for a path taken from a command line, which playback hands over without its
// blanks: a component found neither as spelled nor up to case is matched with the blanks (spaces and
// tabs) of the folder's entries left out as well, so "my maps/old stone.jpg" is found as "mymaps/oldstone.jpg".
std::filesystem::path ResolvePlayedPath(std::string_view played, const std::filesystem::path& base);

// The file name a command line's argument stands for: the text itself when it resolves to an existing file
// (ResolveDocumentPath), else the native path ResolvePlayedPath finds when that file exists, else the text.
std::string ExistingFileName(std::string_view text, const std::filesystem::path& base);

// The stored form of a native path: relative with backslashes when it lies below `base`,
// otherwise the native absolute path unchanged.
std::string ToStoredPath(const std::filesystem::path& native, const std::filesystem::path& base);

// The tidy stored form of a name that may be stored or native: "." and ".." resolved and backslashes
// between the parts, relative to `base` when it lies below it (compared without regard to ASCII case).
// A native absolute path elsewhere stays native ("/tmp/x.jpg"); a stored name keeps its root or drive
// ("\x", "c:\x"); leading ".." parts of a relative name stay.
std::string TidyStoredName(std::string_view name, const std::filesystem::path& base);

}  // namespace platform
