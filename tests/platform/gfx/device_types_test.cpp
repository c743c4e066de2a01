// Vertex layouts of the vertex formats the program draws with.
#include <gtest/gtest.h>

#include "platform/gfx/device.h"

namespace platform {
namespace {

struct LayoutCase {
  uint32_t fvf;
  uint32_t stride;
  int32_t normal, diffuse, specular, tex0, tex2;
  bool pretransformed;
};

TEST(VertexLayout, OffsetsAndStridesOfTheUsedFormats) {
  // Offsets are in bytes, and −1 marks an absent component. In the last row, three texture sets of
  // two floats each start at 32, so set 2 lands at 48 and the stride at 56; with two sets the
  // stride is 48.
  const LayoutCase cases[] = {
      {0x002, 12, -1, -1, -1, -1, -1, false}, {0x042, 16, -1, 12, -1, -1, -1, false},
      {0x052, 28, 12, 24, -1, -1, -1, false}, {0x142, 24, -1, 12, -1, 16, -1, false},
      {0x044, 20, -1, 16, -1, -1, -1, true},  {0x144, 28, -1, 16, -1, 20, -1, true},
      {0x1C4, 32, -1, 16, 20, 24, -1, true},  {0x2D2, 48, 12, 24, 28, 32, -1, false},
      {0x3D2, 56, 12, 24, 28, 32, 48, false},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.fvf);
    const VertexLayout l = LayoutOfFvf(c.fvf);
    EXPECT_EQ(l.stride, c.stride);
    // The position is at offset 0 in every layout.
    EXPECT_EQ(l.position, 0);
    EXPECT_EQ(l.normal, c.normal);
    EXPECT_EQ(l.diffuse, c.diffuse);
    EXPECT_EQ(l.specular, c.specular);
    EXPECT_EQ(l.texCoord[0], c.tex0);
    EXPECT_EQ(l.texCoord[2], c.tex2);
    EXPECT_EQ(l.pretransformed, c.pretransformed);
  }
}

TEST(VertexLayout, TexCoordSizeBitsWidenASet) {
  // Set 0, widened to three floats, takes bytes 12–23, so set 1 starts at 24 and its one float
  // ends the vertex at 28.
  const VertexLayout l = LayoutOfFvf(Fvf::Xyz | Fvf::Tex2 | Fvf::TexCoordSize3(0) | Fvf::TexCoordSize1(1));
  EXPECT_EQ(l.texCoordSize[0], 3u);
  EXPECT_EQ(l.texCoordSize[1], 1u);
  EXPECT_EQ(l.texCoord[1], 24);
  EXPECT_EQ(l.stride, 28u);
}

TEST(VertexCount, PerPrimitiveType) {
  const struct {
    PrimitiveType type;
    uint32_t primitives, vertices;
  } cases[] = {
      {PrimitiveType::PointList, 5, 5},     {PrimitiveType::LineList, 5, 10},     {PrimitiveType::LineStrip, 5, 6},
      {PrimitiveType::TriangleList, 5, 15}, {PrimitiveType::TriangleStrip, 5, 7}, {PrimitiveType::TriangleFan, 5, 7},
      {PrimitiveType::TriangleList, 0, 0},
  };
  // Lists need one, two or three vertices per primitive; a line strip needs n + 1, triangle strips
  // and fans need n + 2, and zero triangles need no vertices.
  for (const auto& c : cases) EXPECT_EQ(VertexCountOf(c.type, c.primitives), c.vertices) << int(c.type);
}

}  // namespace
}  // namespace platform
