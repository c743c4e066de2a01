// Reads arbitrary bytes as an enclosing triangle and points (raw float bits: NaN, infinities, subnormal,
// huge, repeated), inserts them one by one or all at once, and checks the triangulation: no hole, no
// overlap, every circumcircle empty.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "modelling/delaunay/delaunay_mesher.h"
#include "tests/support/triangulation_checks.h"

namespace {

Point2 ReadPoint(const uint8_t* data) {
  Point2 p;
  std::memcpy(&p.x, data, 4);
  std::memcpy(&p.y, data + 4, 4);
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 25) return 0;
  const bool oneByOne = data[0] & 1;
  DelaunayMesher mesher;
  if (!mesher.Begin(ReadPoint(data + 1), ReadPoint(data + 9), ReadPoint(data + 17))) return 0;
  std::vector<Point2> points;
  for (size_t at = 25; at + 8 <= size; at += 8) points.push_back(ReadPoint(data + at));
  if (oneByOne) {
    for (const Point2& p : points) mesher.Insert(p);
  } else {
    mesher.InsertAll(points);
  }
  if (!triangulation_checks::Check(mesher).empty()) __builtin_trap();
  return 0;
}
