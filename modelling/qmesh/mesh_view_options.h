// The scene's view options that quad-mesh picks, selections and the editing overlay follow.
#pragma once

struct MeshViewOptions {
  bool fastEdit = false;      // picks accept elements whose normals face away from the viewer
  bool hideInterior = false;  // picks, selections and the overlay skip interior elements
  bool points = false;
  bool normals = false;
  bool edgeMidpoints = false;
  bool edges = false;
};
