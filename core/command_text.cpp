// Argument text of command lines: splitting at a separator, number parsers and text builders.
#include "core/command_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// The blanks the old run-time's number readers skip.
bool IsLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The blanks dropped from script arguments are space and tab only, a narrower set than the six
// characters IsLeadingSpace skips before a number.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the digits of a number start, after leading blanks and an optional sign.
struct NumberStart {
  size_t digits = 0;
  bool negative = false;
};

// Returns the index just past leading white space and at most one sign: "  -12" gives digits 3 and
// negative true. A second sign is not skipped, so "--5" leaves the index on the second '-' and
// both number readers then find no digit and give 0.
NumberStart SkipSpaceAndSign(std::string_view text) {
  NumberStart start;
  size_t& i = start.digits;
  while (i < text.size() && IsLeadingSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    start.negative = text[i] == '-';
    ++i;
  }
  return start;
}

size_t SkipDigits(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// The decimal number at the start of text (after blanks and a sign): digits, an optional point and
// digits, an optional exponent. Empty when no digit comes before the point or after it.
std::string_view DecimalNumberAt(std::string_view text, size_t start) {
  // The start is already past the sign, so the returned view never holds one: "3.5e2x" gives
  // "3.5e2", ".5" gives ".5" and "." gives nothing.
  size_t i = SkipDigits(text, start);
  size_t mantissaDigits = i - start;
  if (i < text.size() && text[i] == '.') {
    size_t fractionEnd = SkipDigits(text, i + 1);
    mantissaDigits += fractionEnd - (i + 1);
    i = fractionEnd;
  }
  if (mantissaDigits == 0) return {};
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t exponent = i + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    size_t exponentEnd = SkipDigits(text, exponent);
    // The exponent is taken only with a digit after it, so "2e+" yields "2" and the rest is left
    // unread.
    if (exponentEnd > exponent) i = exponentEnd;
  }
  return text.substr(start, i - start);
}

// Removes trailing zeros of a fraction but keeps the point: "5.00000" gives "5.".
void TrimFractionZeros(std::string& digits) {
  size_t point = digits.find('.');
  if (point == std::string::npos) return;
  size_t last = digits.find_last_not_of('0');
  // The point is not '0', so the last kept character is never before it: in "5.00000" the last
  // non-zero is the point at 1 and erasing from 2 leaves "5."; "12.50" becomes "12.5".
  digits.erase(std::max(last, point) + 1);
}

}  // namespace

std::string WithoutBlanks(std::string_view text, Blanks blanks) {
  std::string result(text);
  if (blanks == Blanks::SpacesOnly)
    std::erase(result, ' ');
  else
    std::erase_if(result, IsBlank);
  return result;
}

bool SameIgnoringBlanks(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  for (;;) {
    while (i < a.size() && IsBlank(a[i])) ++i;
    while (j < b.size() && IsBlank(b[j])) ++j;
    // Equal only when both run out together after their trailing blanks: "a" and "a \t" match, "a"
    // and "ab" do not.
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (a[i++] != b[j++]) return false;
  }
}

TextSplit SplitAtFirst(std::string_view text, char separator) {
  size_t at = text.find(separator);
  // Without a separator, "2" split at ',' gives an empty left and "2" on the right, so
  // ParseIntPair("2") is {0, 2}.
  if (at == std::string_view::npos) return {{}, text};
  return {text.substr(0, at), text.substr(at + 1)};
}

uint32_t ParseUInt(std::string_view text) {
  auto [i, negative] = SkipSpaceAndSign(text);
  size_t end = SkipDigits(text, i);
  if (end == i) return 0;
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  uint64_t magnitude = 0;
  for (; i < end; ++i) {
    // The magnitude is at most the 32-bit maximum before each step, so times ten plus a digit
    // cannot overflow 64 bits.
    magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
    // Out of range saturates to all ones, whatever the sign.
    if (magnitude > kMax) return static_cast<uint32_t>(kMax);
  }
  uint32_t value = static_cast<uint32_t>(magnitude);
  // A minus sign wraps modulo 2^32: "-5" gives 4294967291, which the int32 casts in ParseIntPair
  // read back as -5.
  return negative ? 0u - value : value;
}

float ParseFloat(std::string_view text) {
  auto [i, negative] = SkipSpaceAndSign(text);
  std::string_view number = DecimalNumberAt(text, i);
  if (number.empty()) return 0.0f;
  double value = 0.0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
  // A number too large (or too small) for the result reads as 0, never as an infinity.
  if (error != std::errc() || end != number.data() + number.size()) return 0.0f;
  // Values inside the double range but above the float maximum, such as "1e39", also read as 0.
  if (value > static_cast<double>(std::numeric_limits<float>::max())) return 0.0f;
  float result = static_cast<float>(value);
  return negative ? -result : result;
}

bool ParseBool(std::string_view text) { return text == "1"; }

std::pair<int32_t, int32_t> ParseIntPair(std::string_view text) {
  TextSplit split = SplitAtFirst(text, ',');
  return {static_cast<int32_t>(ParseUInt(split.left)), static_cast<int32_t>(ParseUInt(split.right))};
}

std::pair<float, float> ParseFloatPair(std::string_view text) {
  TextSplit split = SplitAtFirst(text, ',');
  return {ParseFloat(split.left), ParseFloat(split.right)};
}

std::pair<uint32_t, float> ParseUIntFloat(std::string_view text) {
  TextSplit split = SplitAtFirst(text, ',');
  return {ParseUInt(split.left), ParseFloat(split.right)};
}

Vec3 ParseVector(std::string_view text) {
  TextSplit first = SplitAtFirst(text, ',');
  TextSplit rest = SplitAtFirst(first.right, ',');
  // The second split works on what follows the first comma: "1,2" gives {1, 0, 2}, and in
  // "1,2,3,4" the z text "3,4" reads as 3, since the number ends at the comma.
  return {ParseFloat(first.left), ParseFloat(rest.left), ParseFloat(rest.right)};
}

std::string IntToString(int32_t value) {
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string UIntToString(uint32_t value) {
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FloatToString(float value, int significantDigits) {
  const double x = value;
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  const int digits = std::clamp(significantDigits, 1, 17);

  // Round to the digits first: the exponent of the rounded value picks the form.
  char buffer[64];
  auto scientific = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, digits - 1);
  std::string text(buffer, scientific.ptr);
  size_t e = text.find('e');
  int exponent = 0;
  // A '+' after the 'e' is skipped because from_chars for integers does not accept one.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  const int pointPosition = exponent + 1;

  // Scientific form is used when the rounded value is below 0.1 or has more integer digits than
  // significant digits: with 6 digits, 0.05 becomes "5.e-002" and 1234567 becomes "1.23457e+006".
  if (pointPosition < 0 || pointPosition > digits) {
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') == std::string::npos) mantissa += '.';
    TrimFractionZeros(mantissa);
    char exponentText[8];
    int magnitude = std::abs(exponent);
    // The exponent always has a sign and three digits: 6 gives "+006".
    exponentText[0] = exponent < 0 ? '-' : '+';
    exponentText[1] = static_cast<char>('0' + magnitude / 100 % 10);
    exponentText[2] = static_cast<char>('0' + magnitude / 10 % 10);
    exponentText[3] = static_cast<char>('0' + magnitude % 10);
    return mantissa + 'e' + std::string(exponentText, 4);
  }

  // digits - pointPosition decimals give the requested significant digits: 12345.678 with 6 digits
  // has pointPosition 5 and prints "12345.7"; 5 prints "5.00000", trimmed to "5.".
  auto fixed = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, digits - pointPosition);
  std::string fixedText(buffer, fixed.ptr);
  // Zero decimals, as for 123456 with 6 digits, print no point; one is added so the result is
  // "123456.".
  if (fixedText.find('.') == std::string::npos) fixedText += '.';
  TrimFractionZeros(fixedText);
  return fixedText;
}

std::string Vec3ToString(const Vec3& value, int significantDigits) {
  return FloatToString(value.x, significantDigits) + "," + FloatToString(value.y, significantDigits) + "," +
         FloatToString(value.z, significantDigits);
}

std::string BoolToString(bool value) { return value ? "1" : "0"; }
