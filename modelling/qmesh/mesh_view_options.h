// The scene's view options that quad-mesh picks, selections and the editing overlay follow.
#pragma once

#include "core/activity_options.h"

struct MeshViewOptions {
  bool fastEdit = false;      // picks accept elements whose normals face away from the viewer
  bool hideInterior = false;  // picks, selections and the overlay skip interior elements
  bool points = false;
  bool normals = false;
  bool edgeMidpoints = false;
  bool edges = false;
};

// The options as the View menu has them now.
inline MeshViewOptions CurrentMeshViewOptions() {
  const ActivityOptions& o = g_activityOptions;
  return {.fastEdit = o.DrawingOption(drawing_option::kFastEdit),
          .hideInterior = o.DrawingOption(drawing_option::kHideInterior),
          .points = o.DrawingOption(drawing_option::kPoints),
          .normals = o.DrawingOption(drawing_option::kNormals),
          .edgeMidpoints = o.DrawingOption(drawing_option::kEdgeMidpoints),
          .edges = o.DrawingOption(drawing_option::kEdges)};
}
