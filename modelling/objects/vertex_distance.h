// The scene's vertex distance list: each vertex of a quad mesh as a widget drag found it, its weight in
// the drag and the colour that shows the weight.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry/vec3.h"

struct VertexDistance {
  Vec3 position;
  float weight = 0;
  uint32_t colour = 0;  // packed ARGB
};

struct VertexDistanceList {
  // The mesh the records were taken from; compared only, never followed (it may have gone since).
  const void* owner = nullptr;
  std::vector<VertexDistance> records;
};
