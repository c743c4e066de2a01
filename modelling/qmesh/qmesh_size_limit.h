// The sizes an operation would give a quad mesh, and the limit the growing operations keep to.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/status.h"

struct QMeshSize {
  int64_t vertices = 0;
  int64_t edges = 0;
  int64_t faces = 0;
};

// A mesh may have at most this many edges, and as many vertices: about four million faces, well inside the
// 32-bit indices and a few hundred megabytes of tables.
inline constexpr int64_t kMaxQMeshEdges = 8'000'000;

// Refused above the limit with the message that says why, beginning with `doing` ("Subdividing").
Status CheckQMeshSize(const QMeshSize& size, std::string_view doing);
