// The grid normal pass, laid out so the compiler can run it over several vertices at once: positions
// are copied, three rows at a time, into separate x, y, z rows padded by one wrapped column on each
// side, and each row's normals are computed in one branch-free loop over plain float arrays.
#include "modelling/surfaces/grid_normals.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "platform/math/wide_lanes.h"
#include "platform/threads/parallel_bands.h"

namespace {

// n scaled to unit length; zero when its length is zero, not a number or too small to invert.
inline void ScaleToUnit(float& x, float& y, float& z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  const float inverse = 1.0f / (length > 0 ? length : 1.0f);
  // Both tests are taken (no short circuit) so the choice stays a select the compiler can vectorise.
  const bool invertible = (length > 0) & (inverse <= FLT_MAX);
  const float k = invertible ? inverse : 0.0f;
  x *= k;
  y *= k;
  z *= k;
}

struct Point {
  float x, y, z;
};

// Adds the unit normal of face (a, b, c), normalise((c - b) x (a - b)), to s.
inline void AddFaceNormal(const Point& a, const Point& b, const Point& c, Point& s) {
  const float ux = c.x - b.x, uy = c.y - b.y, uz = c.z - b.z;
  const float vx = a.x - b.x, vy = a.y - b.y, vz = a.z - b.z;
  float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  ScaleToUnit(nx, ny, nz);
  s.x += nx;
  s.y += ny;
  s.z += nz;
}

// One padded row of positions: element 0 repeats the last column, element columns + 1 the first.
struct RowView {
  const float* __restrict x;
  const float* __restrict y;
  const float* __restrict z;
  Point At(int c) const { return {x[c], y[c], z[c]}; }
};

// The normals of one row from the rows above and below it; c indexes the padded rows, so c - 1 and
// c + 1 are the wrapped neighbours. Fused multiply-add stays off in every copy, so all give the same
// numbers.
KELPA_WIDE_LANES void RowNormals(RowView up, RowView mid, RowView down, int columns, float* __restrict nx,
                                 float* __restrict ny, float* __restrict nz) {
  for (int c = 1; c <= columns; ++c) {
    const Point l = mid.At(c - 1), r = mid.At(c + 1), u = up.At(c), d = down.At(c);
    const Point ul = up.At(c - 1), ur = up.At(c + 1), dl = down.At(c - 1), dr = down.At(c + 1);
    Point s{0, 0, 0};
    // Summed in this order so the result does not depend on how the loop is run.
    AddFaceNormal(l, u, r, s);
    AddFaceNormal(r, d, l, s);
    AddFaceNormal(u, r, d, s);
    AddFaceNormal(d, l, u, s);
    AddFaceNormal(dl, ul, ur, s);
    AddFaceNormal(dl, ur, dr, s);
    AddFaceNormal(ul, dr, dl, s);
    AddFaceNormal(ul, ur, dr, s);
    float x = -s.x, y = -s.y, z = -s.z;
    ScaleToUnit(x, y, z);
    nx[c - 1] = x;
    ny[c - 1] = y;
    nz[c - 1] = z;
  }
}

}  // namespace

void ComputeGridNormals(std::span<GeometryVertex> vertices, int columns, int rows) {
  if (columns < 1 || rows < 2 || vertices.size() != static_cast<size_t>(rows + 1) * static_cast<size_t>(columns))
    return;
  const size_t w = static_cast<size_t>(columns), stride = w + 2;
  // Rows are independent: each band of rows reads the positions around it and writes its own normals.
  const size_t innerRows = static_cast<size_t>(rows) - 1;
  const size_t bands = BandCount(innerRows * w, kVerticesPerBand);
  ForEachBand(innerRows, bands, [&](size_t, size_t begin, size_t end) {
    // Three padded rows in turn and one row of normals, reused between builds on this thread: each
    // vertex is read while its row is still cached.
    thread_local std::vector<float> scratch;
    scratch.resize(9 * stride + 3 * w);
    float* const nx = scratch.data() + 9 * stride;
    float* const ny = nx + w;
    float* const nz = ny + w;
    auto slot = [&](size_t r) { return scratch.data() + (r % 3) * 3 * stride; };
    auto load = [&](size_t r) {
      float* const xs = slot(r);
      float* const ys = xs + stride;
      float* const zs = ys + stride;
      for (size_t c = 0; c < w; ++c) {
        const Vec3& p = vertices[r * w + c].position;
        xs[c + 1] = p.x;
        ys[c + 1] = p.y;
        zs[c + 1] = p.z;
      }
      for (float* a : {xs, ys, zs}) {
        a[0] = a[w];
        a[w + 1] = a[1];
      }
    };
    auto view = [&](size_t r) { return RowView{slot(r), slot(r) + stride, slot(r) + 2 * stride}; };
    const size_t first = begin + 1, last = end + 1;
    load(first - 1);
    load(first);
    for (size_t r = first; r < last; ++r) {
      load(r + 1);
      RowNormals(view(r - 1), view(r), view(r + 1), columns, nx, ny, nz);
      for (size_t c = 0; c < w; ++c) vertices[r * w + c].normal = {nx[c], ny[c], nz[c]};
    }
  });
}
