// The token helpers of the OBJ readers.
#include "modelling/exchange/obj_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view TrimStart(std::string_view text) {
  const size_t start = text.find_first_not_of(kBlanks);
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// The first token of an already trimmed line; the line keeps what follows it, from the blank on.
std::string_view SplitToken(std::string_view& line) {
  const size_t end = line.find_first_of(kBlanks);
  const std::string_view token = line.substr(0, end);
  line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
  return token;
}

std::string_view WithoutPlus(std::string_view text) {
  return !text.empty() && text.front() == '+' ? text.substr(1) : text;
}

int32_t ParseIndexPart(std::string_view part) {
  part = WithoutPlus(part);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range)
    return part.front() == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  if (error != std::errc()) return 0;
  constexpr int64_t kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value < kLow ? kLow : value > kHigh ? kHigh : value);
}

}  // namespace

namespace ObjText {

std::string_view Content(std::string_view line) {
  line = TrimStart(line.substr(0, line.find('#')));
  const size_t last = line.find_last_not_of(kBlanks);
  return last == std::string_view::npos ? std::string_view{} : line.substr(0, last + 1);
}

std::string_view PopWord(std::string_view& line) {
  const size_t blank = line.find_first_of(" \t");
  if (blank == std::string_view::npos) return {};
  const std::string_view word = line.substr(0, blank);
  line = line.substr(blank);
  return word;
}

float PopFloat(std::string_view& line) {
  line = TrimStart(line);
  const std::string_view token = WithoutPlus(SplitToken(line));
  float value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  (void)end;
  return error == std::errc() && std::isfinite(value) ? value : 0.0f;
}

Vec3 ReadVec3(std::string_view& line) {
  const float x = PopFloat(line);
  const float y = PopFloat(line);
  return {x, y, PopFloat(line)};
}

ObjUV ReadVec2(std::string_view& line) {
  const float u = PopFloat(line);
  return {u, PopFloat(line)};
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
