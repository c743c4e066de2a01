// The main window's title as the program's status line: rebuild timings, triangle counts, shape fits.
#pragma once

#include <string>

// Shows `text` in the title, unless a held title is still running down: then the count drops by one and
// the title stays.
void ShowStatusTitle(const std::string& text);
// Shows `text` and holds it against the next `count` status titles.
void ShowHeldTitle(const std::string& text, int count);
