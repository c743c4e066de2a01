// Fixed-size batches of lines and points that items append while a frame is drawn and views flush once.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/geometry/vec3.h"
#include "platform/gfx/device.h"

// Position and colour, 16 bytes (format 0x42).
struct ColouredVertex {
  Vec3 position;
  platform::Color colour = 0;
};
static_assert(sizeof(ColouredVertex) == 16);

// Position, normal and colour, 28 bytes (format 0x52).
struct LitLineVertex {
  Vec3 position;
  Vec3 normal;
  platform::Color colour = 0;
};
static_assert(sizeof(LitLineVertex) == 28);

inline constexpr uint32_t kColouredVertexFormat = platform::Fvf::Xyz | platform::Fvf::Diffuse;
inline constexpr uint32_t kLitLineVertexFormat = platform::Fvf::Xyz | platform::Fvf::Normal | platform::Fvf::Diffuse;

// Lines that stay visible through surfaces. Appends that do not fit are dropped, so a frame's cost stays
// bounded whatever the mesh size; drawing does not empty the batch.
class PrimitiveBatch {
 public:
  static constexpr uint32_t kCapacity = 64000;

  void AddLine(const Vec3& a, const Vec3& b, platform::Color colour) { AddLine2(a, b, colour, colour); }
  void AddLine2(const Vec3& a, const Vec3& b, platform::Color colourA, platform::Color colourB);
  void Draw(platform::Device& device) const;
  void Reset() { count_ = 0; }
  std::span<const ColouredVertex> Vertices() const { return std::span(vertices_).first(count_); }

 private:
  std::array<ColouredVertex, kCapacity> vertices_;
  uint32_t count_ = 0;
};

// Lit 3D lines and points (mesh edges and vertices) and flat 2D lines (texture-map views).
class LineBatch {
 public:
  static constexpr uint32_t kCapacity = 128000;

  void AddLine(const Vec3& a, const Vec3& b, const Vec3& normalA, const Vec3& normalB, platform::Color colourA,
               platform::Color colourB);
  void AddLine2D(float ax, float ay, float bx, float by, platform::Color colourA, platform::Color colourB);
  void AddPoint(const Vec3& position, const Vec3& normal, platform::Color colour);
  // The 3D lines and points, lit from the current view; lit only when `hideBackfaces` (the drawing option)
  // is on.
  void Draw(platform::Device& device, bool hideBackfaces) const;
  void Draw2D(platform::Device& device) const;
  void Reset() { lineCount_ = pointCount_ = flatCount_ = 0; }

  std::span<const LitLineVertex> Lines() const { return std::span(lines_).first(lineCount_); }
  std::span<const LitLineVertex> Points() const { return std::span(points_).first(pointCount_); }
  std::span<const ColouredVertex> Lines2D() const { return std::span(flat_).first(flatCount_); }

 private:
  std::array<LitLineVertex, kCapacity> lines_;
  std::array<LitLineVertex, kCapacity> points_;
  std::array<ColouredVertex, kCapacity> flat_;
  uint32_t lineCount_ = 0;
  uint32_t pointCount_ = 0;
  uint32_t flatCount_ = 0;
};

extern PrimitiveBatch g_primitiveBatch;
extern LineBatch g_lineBatch;
