// Packets of leaf triangles.
#include "modelling/raycast/triangle_packet.h"

// Writes one triangle into lane `lane` (0 to 3) of the packet: each of v0, edge1, edge2 and normal
// is spread over three Float4 rows, with x in row 0, y in row 1 and z in row 2.
void TrianglePacket::Set(int lane, const OctreeTriangle& tri, uint32_t index, bool inOtherLeaves) {
  const Vec3* sources[4] = {&tri.v0, &tri.edge1, &tri.edge2, &tri.normal};
  packet::Float4* targets[4] = {v0, edge1, edge2, normal};
  for (int f = 0; f < 4; ++f) {
    targets[f][0][lane] = sources[f]->x;
    targets[f][1][lane] = sources[f]->y;
    targets[f][2][lane] = sources[f]->z;
  }
  // An all-ones lane (-1), not 1, so TestPacket can OR this mask bitwise with the front mask.
  doubleSided[lane] = tri.doubleSided ? -1 : 0;
  triangle[lane] = index;
  occupied |= static_cast<uint8_t>(1u << lane);
  // Only shared lanes need their mailbox checked, since no other leaf can test that triangle
  // again.
  if (inOtherLeaves) shared |= static_cast<uint8_t>(1u << lane);
  ++count;
}
