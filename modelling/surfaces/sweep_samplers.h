// Grid samplers of line items (a tube swept along a spine) and lofts (one section blended into another).
#pragma once

#include "modelling/curves/curve.h"
#include "modelling/surfaces/grid_sampler.h"

// A circular tube along the spine whose radius runs from r0 to r1; both ends are closed by rounded caps.
class TubeSampler : public GridSampler {
 public:
  TubeSampler(const Curve& spine, float r0, float r1);
  GridSample Sample() override;
  Vec3 BeginRow() override;
  void SetGrid(int columns, int rows) override;
  float Length() const override { return length_; }

 private:
  const Curve& spine_;
  float r0_ = 0, r1_ = 0, length_ = 0;
  Vec3 first_;
  Vec3 reference_;
  Vec3 previous_;
  Vec3 centre_;
  // The unit cross-section frame, kept from row to row for rows whose chord gives none.
  Vec3 frameA_, frameB_;
  float radius_ = 0;
};

// Rows blend section A (first row) into section B (last row), bent by the path's deviation from its chord.
class LoftSampler : public GridSampler {
 public:
  LoftSampler(const Curve& path, const Curve& section_a, const Curve& section_b);
  GridSample Sample() override;
  Vec3 BeginRow() override;
  float Length() const override { return length_; }

 private:
  const Curve& path_;
  const Curve& a_;
  const Curve& b_;
  float length_ = 0, lengthA_ = 0, lengthB_ = 0;
  Vec3 start_, end_;
  Vec3 offset_;
  float blend_ = 0;
};
