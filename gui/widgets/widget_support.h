// What every widget does the same way: send a line through the router, ask for a redraw and a frame, know
// the client area and the key state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/host.h"

namespace widgets {

// A command line through the router, as a user action (recorded while recording is on).
void Send(const std::string& line);
// Makes `target` the router's listener and hands it `text` (a line without "!").
void SendTo(const std::string& target, const std::string& text);
// ORs the redraw word and asks for a frame.
void Redraw(uint32_t bits, const char* reason);
// The render area: the back buffer the layout was last made for.
platform::Size ClientSize();
bool ShiftHeld();
// Text of at most `digits` significant digits, as command lines write numbers.
std::string Number(float value, int digits = 6);
std::string Number(int32_t value);

}  // namespace widgets
