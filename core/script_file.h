// Script files on disk: the one place where a script path text becomes a file of this system.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/status.h"

// Script paths stay texts as the user and the scripts give them; this turns one into a file path.
// Document-style paths are mapped here once the platform's path mapper is in place.
std::filesystem::path ScriptFilePath(const std::string& pathText);

// Opens for reading line by line, or says why the file cannot be read.
Result<std::ifstream> OpenScriptForReading(const std::string& pathText);
// Creates the file empty (truncating it), or says why it cannot be created.
Status CreateEmptyScript(const std::string& pathText);
// Appends the line and a line feed, opening and closing the file; false when it cannot be written.
bool AppendScriptLine(const std::string& pathText, std::string_view line);
// Reads the next line without its line feed or the carriage return before it; false at the end.
bool ReadScriptLine(std::istream& file, std::string& line);
