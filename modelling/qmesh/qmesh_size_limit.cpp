// The size limit of the growing quad-mesh operations.
#include "modelling/qmesh/qmesh_size_limit.h"

#include <string>

// Edges are tested first, so the message names edges when both counts exceed the limit; vertices
// are held to the same limit, faces to none.
Status CheckQMeshSize(const QMeshSize& size, std::string_view doing) {
  const bool edges = size.edges > kMaxQMeshEdges;
  if (!edges && size.vertices <= kMaxQMeshEdges) return Status::Ok();
  return Status::Error(std::string(doing) + " would give this mesh " +
                       std::to_string(edges ? size.edges : size.vertices) + (edges ? " edges" : " vertices") +
                       ", more than the " + std::to_string(kMaxQMeshEdges) +
                       " a quad mesh may have.\nThe mesh is unchanged.");
}
