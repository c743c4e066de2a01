// The token helpers of the OBJ readers, and the loop that hands a reader its text line by line. Each helper
// takes a line and shortens it by what it read, and every one that is given a non-empty line consumes
// something, so no reading loop can stand still.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/geometry/vec3.h"
#include "platform/status.h"

// One "a/b/c" item of a face: position, texture and normal index as written (0 = absent; negative ones
// count back from the last element defined).
struct ObjIndexTriple {
  int32_t position = 0;
  int32_t texture = 0;
  int32_t normal = 0;
  bool operator==(const ObjIndexTriple&) const = default;
};

struct ObjUV {
  float u = 0, v = 0;
};

namespace ObjText {

// What a line says: the text before any "#", without surrounding blanks (space, tab, carriage return).
std::string_view Content(std::string_view line);

// With a blank in the line: the text before the first blank, the line keeping the rest from that blank
// on. Without one: the empty word, the line unchanged.
std::string_view PopWord(std::string_view& line);

// The first blank-separated token as a decimal number, which the line loses; 0 when the line has no token.
// None when the token is not a number as a whole, or one that is not finite or beyond the float range.
std::optional<float> PopFloat(std::string_view& line);
// The three numbers of a "v" or "vn" line and the two of a "vt" line, in order; a number the line lacks is 0
// and what follows them is left. A token that is no number refuses the line, named by its `number`.
Result<Vec3> ReadVec3(std::string_view& line, int number);
Result<ObjUV> ReadVec2(std::string_view& line, int number);

// The first blank-separated token, which the line loses with the blanks after it.
std::string_view PopNumberToken(std::string_view& line);

// The next token split at its first and second "/": "a", "a/b", "a//c", "a/b/c"; an empty or missing part
// is 0. Each part is read as a signed decimal integer up to the first character that cannot continue it,
// saturating beyond the 32-bit range, so an absurd index stays out of range.
ObjIndexTriple ParseIndexTriple(std::string_view& line);

// The 0-based element an index names among `count` elements defined so far: k names element k - 1, -k
// the k-th last. None for 0 and for an index beyond either end.
std::optional<int32_t> ResolveIndex(int32_t index, int32_t count);

}  // namespace ObjText

// Some editors start a UTF-8 text file with this mark; it is no part of the first line.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Hands each line of the text (split at "\n", a leading byte-order mark dropped) to `reader.ReadLine` with its
// number from 1, and stops at the first line refused: that refusal, or success. `lines` ends as the number of
// lines handed over.
template <typename Reader>
Status ReadObjLines(Reader& reader, std::string_view text, int& lines) {
  lines = 0;
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  while (!text.empty()) {
    const size_t end = text.find('\n');
    ++lines;
    if (Status read = reader.ReadLine(text.substr(0, end), lines); !read) return read;
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return Status::Ok();
}
