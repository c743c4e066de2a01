// Argument text of command lines: splitting at a separator, number parsers and text builders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/geometry/vec3.h"

// Left and right of the first separator; without one the left part is empty and the right part is
// the whole text, so missing fields are always the leading ones.
struct TextSplit {
  std::string_view left;
  std::string_view right;
};
TextSplit SplitAtFirst(std::string_view text, char separator);

// Parsers never fail: text that is no number gives 0. Numbers are read the way the program's scripts
// have always been read (decimal only, saturating at 32 bits), independent of the C locale.
uint32_t ParseUInt(std::string_view text);
float ParseFloat(std::string_view text);
bool ParseBool(std::string_view text);
std::pair<int32_t, int32_t> ParseIntPair(std::string_view text);
std::pair<float, float> ParseFloatPair(std::string_view text);
std::pair<uint32_t, float> ParseUIntFloat(std::string_view text);
Vec3 ParseVector(std::string_view text);

// Script playback drops the blanks, spaces and tabs, from every line, so a fixed argument is compared
// without them. The scene's verbs have always dropped the spaces only.
enum class Blanks { SpacesAndTabs, SpacesOnly };
std::string WithoutBlanks(std::string_view text, Blanks blanks = Blanks::SpacesAndTabs);
// Equal once spaces and tabs are dropped from both sides.
bool SameIgnoringBlanks(std::string_view a, std::string_view b);

// Command lines use 6 significant digits.
inline constexpr int kCommandDigits = 6;

std::string IntToString(int32_t value);
std::string UIntToString(uint32_t value);
std::string FloatToString(float value, int significantDigits);
std::string Vec3ToString(const Vec3& value, int significantDigits);
std::string BoolToString(bool value);
