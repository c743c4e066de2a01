// Grid samplers of lathe surfaces: a profile revolved about its chord, and ribs standing around an axis.
#pragma once

#include <span>
#include <vector>

#include "modelling/curves/arc_length_table.h"
#include "modelling/curves/curve.h"
#include "modelling/surfaces/grid_sampler.h"

// One profile curve revolved about the line through its two end points.
class RevolveSampler : public GridSampler {
 public:
  explicit RevolveSampler(const Curve& profile);
  GridSample Sample() override;
  Vec3 BeginRow() override;
  size_t SampleRow(std::span<GridSample> out) override;
  // Each row's circle is found in turn along the profile; the rows' points are left to FillRow, which
  // needs nothing but the circle. A grid too small to split is sampled as it is walked.
  bool WalkRows(std::span<GridSample> out, std::vector<Vec3>& centres, std::vector<size_t>& rowStarts) override;
  void FillRow(size_t row, std::span<GridSample> out) const override;
  // Also tabulates every column's angle, u and the cosine and sine of the angle.
  void SetGrid(int columns, int rows) override;
  float Length() const override { return length_; }

 private:
  // The circle of one row: its centre, the radius towards the profile and the one a quarter turn on.
  struct RowCircle {
    Vec3 centre, radial, binormal;
    float v = 0;
  };
  RowCircle CurrentCircle() const;
  // The samples of `circle` from column `first` on, one into each element of `out`.
  void FillCircle(const RowCircle& circle, size_t first, std::span<GridSample> out) const;

  ArcLengthTable profile_;
  float length_ = 0;
  Vec3 first_;
  Vec3 axis_;
  Vec3 centre_, radial_, binormal_;
  std::vector<RowCircle> circles_;    // per row, kept by WalkRows for FillRow
  std::vector<float> cos_, sin_, u_;  // per column
};

// Several ribs around a common axis; the surface runs from rib to rib in order of their angle about it.
// With exactly four ribs (`quarter_ellipses`) each span is a quarter ellipse whose conjugate semi-axes
// are the two ribs' offsets from the row centre; otherwise each rib's direction is turned towards the
// next and the two turned directions are blended.
class RibSampler : public GridSampler {
 public:
  RibSampler(std::span<const Curve> ribs, bool quarter_ellipses);
  GridSample Sample() override;
  Vec3 BeginRow() override;
  // Columns become the sum of the per-span counts, each at least 1.
  void SetGrid(int columns, int rows) override;
  float Length() const override { return maxLength_; }

  // The ribs' indices in order of angle, and the columns of the span that starts at each rib.
  std::span<const int> Order() const { return order_; }
  std::span<const int> SpanColumns() const { return spanColumns_; }

 private:
  void StartSpan();

  std::span<const Curve> ribs_;
  std::vector<ArcLengthTable> walks_;  // per rib
  bool quarterEllipses_ = false;
  std::vector<float> lengths_;
  float maxLength_ = 0;
  Vec3 axis_;
  std::vector<float> angles_;
  std::vector<int> order_;
  std::vector<int> spanColumns_;  // indexed by rib
  // The current row.
  std::vector<Vec3> rowPoints_;
  Vec3 centre_;
  int span_ = 0;    // position in the order
  int inSpan_ = 0;  // column within the span
  // The current span's set-up.
  Vec3 offsetA_, offsetB_;
  float angleFrom_ = 0, angleTo_ = 0, radiusFrom_ = 0, radiusTo_ = 0;
  Vec3 dirFrom_, dirTo_, tangentFrom_, tangentTo_;
};
