// Turning a surface item (lathe, tube, loft, mesh) into a quad mesh: the scene's "Mesh:Convert".
#pragma once

#include <memory>

#include "modelling/qmesh/qmesh.h"

// A quad mesh of the item's displayed triangles, with its item and parent numbers and its surface
// properties (but its own Kelpa Map); none for an item of fewer than three vertices or no face.
std::unique_ptr<QMesh> ConvertToMesh(EditItem& item);
