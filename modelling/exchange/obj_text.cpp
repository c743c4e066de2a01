// The token helpers of the OBJ readers.
#include "modelling/exchange/obj_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Blanks are tested one character at a time: a set search costs a library call per character.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view TrimStart(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return text.substr(start);
}

// The first token of an already trimmed line; the line keeps what follows it, from the blank on.
std::string_view SplitToken(std::string_view& line) {
  size_t end = 0;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  const std::string_view token = line.substr(0, end);
  line = line.substr(end);
  return token;
}

// Fills `values` from the line's next tokens; see ReadVec3.
Status ReadNumbers(std::string_view& line, int number, std::span<float> values) {
  for (float& value : values) {
    std::string_view token = TrimStart(line);
    token = SplitToken(token);
    const std::optional<float> read = ObjText::PopFloat(line);
    if (!read)
      return Status::Error("line " + std::to_string(number) + ": \"" + std::string(token) +
                           "\" is not a finite number");
    value = *read;
  }
  return Status::Ok();
}

// A signed decimal integer up to the first character that cannot continue it; saturating at 32 bits.
int32_t ParseIndexPart(std::string_view part) {
  size_t at = 0;
  const bool negative = at < part.size() && part[at] == '-';
  if (at < part.size() && (part[at] == '-' || part[at] == '+')) ++at;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; at < part.size() && part[at] >= '0' && part[at] <= '9'; ++at)
    magnitude = std::min(kLimit, magnitude * 10 + (part[at] - '0'));
  if (negative) return static_cast<int32_t>(-magnitude);
  return static_cast<int32_t>(std::min(magnitude, kLimit - 1));
}

}  // namespace

namespace ObjText {

std::string_view Content(std::string_view line) {
  line = TrimStart(line.substr(0, line.find('#')));
  size_t end = line.size();
  while (end > 0 && IsBlank(line[end - 1])) --end;
  return line.substr(0, end);
}

std::string_view PopWord(std::string_view& line) {
  size_t blank = 0;
  while (blank < line.size() && line[blank] != ' ' && line[blank] != '\t') ++blank;
  if (blank == line.size()) return {};
  const std::string_view word = line.substr(0, blank);
  line = line.substr(blank);
  return word;
}

std::optional<float> PopFloat(std::string_view& line) {
  line = TrimStart(line);
  std::string_view token = SplitToken(line);
  if (token.empty()) return 0.0f;
  // The reader takes no plus sign of its own; a second sign after it is no number.
  if (token.front() == '+') {
    token.remove_prefix(1);
    if (token.starts_with('-')) return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // The comparison is false for NaN too; a double beyond the float range has no float to become.
  if (error != std::errc() || end != token.data() + token.size() ||
      !(std::abs(value) <= std::numeric_limits<float>::max()))
    return std::nullopt;
  return static_cast<float>(value);
}

Result<Vec3> ReadVec3(std::string_view& line, int number) {
  std::array<float, 3> v{};
  if (Status read = ReadNumbers(line, number, v); !read) return read;
  return Vec3{v[0], v[1], v[2]};
}

Result<ObjUV> ReadVec2(std::string_view& line, int number) {
  std::array<float, 2> uv{};
  if (Status read = ReadNumbers(line, number, uv); !read) return read;
  return ObjUV{uv[0], uv[1]};
}

std::string_view PopNumberToken(std::string_view& line) {
  line = TrimStart(line);
  const std::string_view token = SplitToken(line);
  line = TrimStart(line);
  return token;
}

ObjIndexTriple ParseIndexTriple(std::string_view& line) {
  std::string_view token = PopNumberToken(line);
  int32_t parts[3] = {0, 0, 0};
  for (int32_t& part : parts) {
    const size_t slash = token.find('/');
    const std::string_view text = token.substr(0, slash);
    if (!text.empty()) part = ParseIndexPart(text);
    if (slash == std::string_view::npos) break;
    token = token.substr(slash + 1);
  }
  return {parts[0], parts[1], parts[2]};
}

std::optional<int32_t> ResolveIndex(int32_t index, int32_t count) {
  const int64_t resolved = index > 0 ? int64_t{index} - 1 : int64_t{count} + index;
  if (index == 0 || resolved < 0 || resolved >= count) return std::nullopt;
  return static_cast<int32_t>(resolved);
}

}  // namespace ObjText
