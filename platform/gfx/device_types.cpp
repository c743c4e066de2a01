// Vertex layouts of vertex formats and vertex counts of primitives.
#include "platform/gfx/device.h"

namespace platform {

// Each present component takes the running byte offset and then advances it by its size, so the
// final offset is the stride. For example, Xyz | Normal | Diffuse | Tex1 gives position 0, normal
// 12, diffuse 24, texCoord[0] 28 (two floats), stride 36.
VertexLayout LayoutOfFvf(uint32_t fvf) {
  VertexLayout l;
  uint32_t offset = 0;
  switch (fvf & Fvf::PositionMask) {
    case Fvf::Xyz:
      l.position = 0;
      offset = 12;
      break;
    case Fvf::XyzRhw:
      l.position = 0;
      l.rhw = 12;
      l.pretransformed = true;
      offset = 16;
      break;
    default:
      // Blend-weight positions (XYZB1..5) carry 1..5 extra floats after x, y, z.
      if ((fvf & Fvf::PositionMask) >= 0x006) {
        l.position = 0;
        // 0x006 gives 12 + 4 * 1 = 16 bytes and 0x00E gives 12 + 4 * 5 = 32. A format with no
        // position bits keeps position -1, and the next component starts at 0.
        offset = 12 + 4 * (((fvf & Fvf::PositionMask) - 0x004) / 2);
      }
      break;
  }
  if (fvf & Fvf::Normal) {
    l.normal = int32_t(offset);
    offset += 12;
  }
  if (fvf & Fvf::PSize) {
    l.pointSize = int32_t(offset);
    offset += 4;
  }
  if (fvf & Fvf::Diffuse) {
    l.diffuse = int32_t(offset);
    offset += 4;
  }
  if (fvf & Fvf::Specular) {
    l.specular = int32_t(offset);
    offset += 4;
  }
  l.texCoordCount = (fvf & Fvf::TexCountMask) >> Fvf::TexCountShift;
  // The 4-bit count field can hold up to 15, but only 8 slots exist.
  if (l.texCoordCount > 8) l.texCoordCount = 8;
  for (uint32_t set = 0; set < l.texCoordCount; ++set) {
    static constexpr uint32_t kFloatsOfCode[4] = {2, 3, 4, 1};
    l.texCoord[set] = int32_t(offset);
    // Codes 0, 1, 2 and 3 map to 2, 3, 4 and 1 floats; for example, TexCoordSize3(1) puts code 1
    // at bits 18-19, making set 1 three floats.
    l.texCoordSize[set] = kFloatsOfCode[(fvf >> (16 + set * 2)) & 3];
    offset += 4 * l.texCoordSize[set];
  }
  l.stride = offset;
  return l;
}

uint32_t VertexCountOf(PrimitiveType type, uint32_t primitiveCount) {
  // Capping at kMaxPrimitiveCount also keeps the products below within 32 bits, since 0x00FFFFFF *
  // 3 still fits.
  if (primitiveCount == 0 || primitiveCount > kMaxPrimitiveCount) return 0;
  switch (type) {
    case PrimitiveType::PointList:
      return primitiveCount;
    case PrimitiveType::LineList:
      return primitiveCount * 2;
    case PrimitiveType::LineStrip:
      return primitiveCount + 1;
    case PrimitiveType::TriangleList:
      return primitiveCount * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
      // The first two vertices are shared, so 5 triangles read 7 vertices.
      return primitiveCount + 2;
  }
  // Reached only for a type value outside the enum.
  return 0;
}

}  // namespace platform
