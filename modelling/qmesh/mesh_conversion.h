// Turning a surface item (lathe, tube, loft, mesh) into a quad mesh: the scene's "Mesh:Convert".
#pragma once

#include <memory>

#include "modelling/qmesh/qmesh.h"

class SceneItems;

// A quad mesh of the item's displayed triangles, with its item and parent numbers, its symmetrical flag and
// its surface properties (but its own Kelpa Map); none for an item of fewer than three vertices or no face.
std::unique_ptr<QMesh> ConvertToMesh(EditItem& item);

// The scene's "Mesh:Convert": the selected object's quad mesh takes its place in the object list and is
// selected (the undo ring, which may refer to the old object, is emptied); when the object converts to
// nothing, nothing is selected. False then, or without a selection.
bool ConvertSelectedToMesh(SceneItems& scene);
