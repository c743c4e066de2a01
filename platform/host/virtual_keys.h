// Virtual-key codes and mouse-message flags with the numeric values scripts and documents rely on.
#pragma once

namespace platform {

namespace vk {
// Mouse buttons have codes in the same number space as keys; these are not the mk:: flag bits for
// the same buttons below (middle is 0x04 here, 0x10 there).
inline constexpr unsigned kLeftButton = 0x01;
inline constexpr unsigned kRightButton = 0x02;
inline constexpr unsigned kMiddleButton = 0x04;
inline constexpr unsigned kBack = 0x08;
inline constexpr unsigned kTab = 0x09;
inline constexpr unsigned kReturn = 0x0D;
// One code per modifier, with no separate left and right variants in this table.
inline constexpr unsigned kShift = 0x10;
inline constexpr unsigned kControl = 0x11;
inline constexpr unsigned kAlt = 0x12;
inline constexpr unsigned kPause = 0x13;
inline constexpr unsigned kCapsLock = 0x14;
inline constexpr unsigned kEscape = 0x1B;
inline constexpr unsigned kSpace = 0x20;
inline constexpr unsigned kPageUp = 0x21;
inline constexpr unsigned kPageDown = 0x22;
inline constexpr unsigned kEnd = 0x23;
inline constexpr unsigned kHome = 0x24;
inline constexpr unsigned kLeft = 0x25;
inline constexpr unsigned kUp = 0x26;
inline constexpr unsigned kRight = 0x27;
inline constexpr unsigned kDown = 0x28;
inline constexpr unsigned kInsert = 0x2D;
inline constexpr unsigned kDelete = 0x2E;
// Only the first code of each contiguous range is named, and the others are reached by offset: k0
// + 7 is the 7 key (0x37), kA + 25 is Z (0x5A).
inline constexpr unsigned k0 = 0x30;        // '0'..'9' are 0x30..0x39
inline constexpr unsigned kA = 0x41;        // 'A'..'Z' are 0x41..0x5A
inline constexpr unsigned kNumpad0 = 0x60;  // numpad 0..9 are 0x60..0x69
inline constexpr unsigned kMultiply = 0x6A;
inline constexpr unsigned kAdd = 0x6B;
inline constexpr unsigned kSubtract = 0x6D;
inline constexpr unsigned kDecimal = 0x6E;
inline constexpr unsigned kDivide = 0x6F;
// The function keys work the same way: kF1 + 11 gives F12 (0x7B).
inline constexpr unsigned kF1 = 0x70;  // F1..F24 are 0x70..0x87
inline constexpr unsigned kNumLock = 0x90;
inline constexpr unsigned kScrollLock = 0x91;
// Punctuation codes are not contiguous, so each one is named; kPlus and kMinus are distinct from
// the numpad codes kAdd and kSubtract.
inline constexpr unsigned kSemicolon = 0xBA;
inline constexpr unsigned kPlus = 0xBB;
inline constexpr unsigned kComma = 0xBC;
inline constexpr unsigned kMinus = 0xBD;
inline constexpr unsigned kPeriod = 0xBE;
inline constexpr unsigned kSlash = 0xBF;
inline constexpr unsigned kBackquote = 0xC0;
inline constexpr unsigned kOpenBracket = 0xDB;
inline constexpr unsigned kBackslash = 0xDC;
inline constexpr unsigned kCloseBracket = 0xDD;
inline constexpr unsigned kQuote = 0xDE;
}  // namespace vk

// Key and button flags carried by mouse messages.
namespace mk {
// These are bits, not codes: a message's flags OR several of them together, so Control held with
// the left button gives 0x09, tested with flags & mk::kControl.
inline constexpr unsigned kLeftButton = 0x01;
inline constexpr unsigned kRightButton = 0x02;
inline constexpr unsigned kShift = 0x04;
inline constexpr unsigned kControl = 0x08;
inline constexpr unsigned kMiddleButton = 0x10;
}  // namespace mk

// One wheel notch in wheel-delta units.
inline constexpr int kWheelDelta = 120;

}  // namespace platform
