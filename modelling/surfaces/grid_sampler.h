// The grid sampler protocol that surfaces are built from, and the choice of a grid size for a resolution.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/geometry/vec3.h"

// One sample of a row: its position and its texture coordinates (u along the row, v across rows).
struct GridSample {
  Vec3 point;
  float u = 0;
  float v = 0;
};

struct GridSize {
  int columns = 0;
  int rows = 0;  // row intervals: the grid has rows + 1 sample rows
  bool operator==(const GridSize&) const = default;
};

// Yields, row by row, a row centre and then the points of the row. A subclass supplies the shape.
class GridSampler {
 public:
  virtual ~GridSampler() = default;

  // The next sample of the current row.
  virtual GridSample Sample() = 0;
  // Starts the current row and answers its centre.
  virtual Vec3 BeginRow() = 0;
  // Stores the grid and restarts the walk; a sampler may first adjust the size (ribs widen the columns).
  virtual void SetGrid(int columns, int rows);
  // The extent of the object along its rows, for texture scaling and grid sizing.
  virtual float Length() const = 0;

  // False once every row was visited; otherwise starts the next row and gives its centre.
  bool NextRow(Vec3& centre);
  // False once the row is complete; otherwise gives the next sample.
  bool NextSample(GridSample& sample);
  // The rest of the current row's samples, at most out.size() of them; answers how many. The same
  // samples as NextSample gives one by one; a sampler may fill the row without a call per sample.
  virtual size_t SampleRow(std::span<GridSample> out);
  // Walks every row in turn, at most Columns() samples a row from its first column and as far as `out`
  // holds: appends each row's centre to `centres` and where its samples start to `rowStarts`, then the
  // end of the last row. Answers false when the samples are in `out` already (the same as NextRow and
  // SampleRow give); true when each row is left to FillRow, for rows that depend on nothing but their row.
  virtual bool WalkRows(std::span<GridSample> out, std::vector<Vec3>& centres, std::vector<size_t>& rowStarts);
  // After WalkRows answered true: the samples of row `row`, its part of `out`. Rows may be filled side by
  // side on several threads.
  virtual void FillRow(size_t row, std::span<GridSample> out) const;

  // A grid of nearly square quads, about resolution^2 of them, for a resolution of 4..256.
  // Degenerate objects (no length, or rows without length) get the minimum 4 x 3.
  GridSize ChooseGridSize(int resolution);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

 protected:
  int Column() const { return column_; }
  int CurrentRow() const { return row_; }
  // Moves the current column on by the samples a SampleRow override produced.
  void SkipColumns(int count) { column_ += count; }

 private:
  int columns_ = 32;
  int rows_ = 32;
  int column_ = 0;
  int nextRow_ = 0;
  int row_ = 0;
};

// The distance between two samples, written out so the per-sample walks make no call for it.
inline float SampleDistance(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// A unit vector perpendicular to the given one: crossed with the coordinate axis least parallel to it.
Vec3 PerpendicularTo(const Vec3& axis);
