// Scenes the exchange tests export: meshes made from OBJ text, so every written number is known.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/edit_mesh.h"
#include "tests/support/program_fixture.h"

namespace exchange_test {

inline constexpr const char* kUnitQuad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1 4/1\n";
inline constexpr const char* kCube =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// A scene made current for the test's life, with a way to add edit meshes read from OBJ text.
class ExchangeScene : public test_support::ModelTest {
 protected:
  EditMesh& AddMesh(const std::string& objText, const std::string& name) {
    auto mesh = std::make_unique<EditMesh>();
    const Status read = mesh->ImportObj(objText);
    EXPECT_TRUE(read.ok()) << read.reason();
    mesh->SetName(name);
    return static_cast<EditMesh&>(*scene.AddObject(std::move(mesh)));
  }
};

}  // namespace exchange_test
