// Gathers the visible objects of the scene into the one mesh an X export writes, and tidies it: triangles
// that repeat a vertex and vertices no triangle uses go, a vertex where separate fans of triangles meet is
// split, the faces are sorted by material and ordered for the vertex cache, and the vertices renumbered in
// order of first use.
#pragma once

#include "modelling/exchange/x_mesh.h"

class SceneItems;

// Gives each fan of triangles around a vertex, beyond the first, a copy of the vertex: two fans that touch
// only at a point share no vertex afterwards.
void SplitBowties(XMesh& mesh);

// Drops triangles that repeat a vertex, splits bowties, sorts the faces by material, orders each
// material's faces for the vertex cache and renumbers the vertices in order of first use, dropping those
// no triangle uses.
void CompactAndSort(XMesh& mesh);

class MeshOptimiser {
 public:
  // Each visible object is a part, and its mirror copy a second part right after it. A part's material,
  // from the object's linked object: diffuse its colour 0, specular its colour 1, power 0.5, no emission,
  // and the texture of its "Base Colour" map.
  void Gather(SceneItems& items);
  void Optimise() { CompactAndSort(mesh_); }
  const XMesh& Mesh() const { return mesh_; }

 private:
  XMesh mesh_;
};
