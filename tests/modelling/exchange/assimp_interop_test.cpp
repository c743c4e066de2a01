// Readers no one here wrote: the Open Asset Import Library reads every export with the counts we wrote,
// and our readers read the OBJ it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

#include "modelling/exchange/export_file.h"
#include "modelling/exchange/export_parts.h"
#include "modelling/exchange/mesh_optimiser.h"
#include "modelling/exchange/obj_export.h"
#include "modelling/exchange/scene_export.h"
#include "modelling/objects/edit_curve.h"
#include "modelling/qmesh/qmesh.h"
#include "modelling/surface_items/surface_items.h"
#include "tests/modelling/exchange/exchange_scenes.h"

#ifdef KELPA_HAVE_ASSIMP
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#endif

namespace {

// Each test gets a scene of three objects and a folder named after the process id, so concurrent
// runs do not share files. TearDown removes the folder.
class AssimpInterop : public exchange_test::ExchangeScene {
 protected:
  void SetUp() override {
#ifndef KELPA_HAVE_ASSIMP
    // GTEST_SKIP returns from SetUp, so nothing below runs and the test body is skipped.
    GTEST_SKIP() << "the Open Asset Import Library (libassimp-dev) is not installed";
#endif
    folder_ = std::filesystem::temp_directory_path() / ("kelpa_assimp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    // A lathe shown with its mirror copy, a hidden cube and a cube in sight.
    auto lathe = std::make_unique<LatheItem>();
    lathe->GetMesh()->SetResolution(24);
    Curve profile;
    const std::vector<Vec3> points = {{0, -1, 0}, {0.8f, -0.6f, 0}, {1, 0.2f, 0}, {0.5f, 1, 0}, {0, 1.2f, 0}};
    profile.SetPoints(points);
    lathe->AddCurve(EditCurve(profile, {0, 0, 1}));
    lathe->SetName("Vase");
    lathe->SetFlag1(true);
    scene.AddObject(std::move(lathe));
    // The excluded cube stays in the scene, so the counts below show whether each export leaves it
    // out.
    AddMesh(exchange_test::kCube, "Hidden").SetFlag(item_flags::kExcluded, true);
    AddMesh(exchange_test::kCube, "Cube");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

#ifdef KELPA_HAVE_ASSIMP

// The defaulted == lets EXPECT_EQ compare both counts at once, and the operator<< below makes a
// failure print them.
struct Counts {
  size_t vertices = 0, faces = 0;
  bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << c.vertices << " vertices, " << c.faces << " faces";
}

// Vertices that are equal in position and texture coordinates count once, as the importer joins them.
using VertexKey = std::tuple<float, float, float, float, float>;

// Parts of one group become one mesh of the importer: OBJ objects of one name, X faces of one material.
Counts OurCounts(const std::vector<std::pair<std::string, MeshArrays>>& parts) {
  // Vertices are joined only within a group, never across groups, because the importer joins them
  // per mesh.
  std::map<std::string, std::set<VertexKey>> used;
  Counts c;
  for (const auto& [group, a] : parts) {
    // Only vertices that some face uses are counted, so unused entries in the arrays do not add to
    // the total.
    for (const auto& f : a.faces)
      for (int32_t k : f) {
        const MeshVertex& v = a.vertices[static_cast<size_t>(k)];
        used[group].insert({v.position.x, v.position.y, v.position.z, v.u, v.v});
      }
    c.faces += a.faces.size();
  }
  for (const auto& [group, vertices] : used) c.vertices += vertices.size();
  return c;
}

Counts TheirCounts(const std::filesystem::path& path) {
  Assimp::Importer importer;
  const aiScene* read = importer.ReadFile(path.string(), aiProcess_JoinIdenticalVertices);
  // This is EXPECT rather than ASSERT because the function returns a value. On a failed read the
  // loop is skipped, and the zero counts then fail the comparison too.
  EXPECT_NE(read, nullptr) << path << ": " << importer.GetErrorString();
  Counts c;
  for (unsigned m = 0; read && m < read->mNumMeshes; ++m) {
    c.vertices += read->mMeshes[m]->mNumVertices;

    c.faces += read->mMeshes[m]->mNumFaces;
  }
  return c;
}

TEST_F(AssimpInterop, ReadsEveryExportWithTheVertexAndFaceCountsWritten) {
  // The three groupings follow how the importer splits each format into meshes: OBJ by object
  // name, 3DS per part and X by material.
  std::vector<std::pair<std::string, MeshArrays>> byName, byObject, byMaterial;
  for (const ExportPart& part : AllParts(scene)) {
    byName.emplace_back(ObjObjectName(part), part.Arrays());
    // The running index gives every part a key of its own, so no two parts merge.
    byObject.emplace_back(std::to_string(byObject.size()), part.Arrays());
  }
  MeshOptimiser optimiser;
  optimiser.Gather(scene);
  optimiser.Optimise();
  std::map<uint32_t, MeshArrays> materials;
  const XMesh& x = optimiser.Mesh();
  // Each optimised face gets three fresh vertices in its material's arrays, so any sharing counted
  // later comes only from equal keys in OurCounts.
  for (size_t f = 0; f < x.faces.size(); ++f) {
    MeshArrays& a = materials[x.attributes[f]];
    std::array<int32_t, 3> face{};
    for (size_t i = 0; i < 3; ++i) {
      face[i] = static_cast<int32_t>(a.vertices.size());
      a.vertices.push_back(x.vertices[x.faces[f][i]]);
    }
    a.faces.push_back(face);
  }
  for (auto& [material, arrays] : materials) byMaterial.emplace_back(std::to_string(material), arrays);
  for (const auto& [name, format, parts] :
       {std::tuple{"scene.obj", ExportFormat::Obj, byName}, std::tuple{"scene.3ds", ExportFormat::ThreeDs, byObject},
        std::tuple{"scene.x", ExportFormat::X, byMaterial}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ExportScene(scene, folder_ / name, format).ok());
    EXPECT_EQ(TheirCounts(folder_ / name), OurCounts(parts));
  }
  // The text form of X is written through a separate path, so it is checked on its own against the
  // same material grouping.
  const Status text = WriteExportFile(folder_ / "text.x", ExportSceneX(scene, XFormat::Text).value());
  ASSERT_TRUE(text.ok()) << text.reason();
  EXPECT_EQ(TheirCounts(folder_ / "text.x"), OurCounts(byMaterial)) << "the text form";
}

TEST_F(AssimpInterop, OurReadersReadTheObjItWrites) {
  ASSERT_TRUE(ExportScene(scene, folder_ / "scene.3ds", ExportFormat::ThreeDs).ok());
  Assimp::Importer importer;
  // With no post-processing flags, the face counts come back as the file stores them.
  const aiScene* read = importer.ReadFile((folder_ / "scene.3ds").string(), 0);
  ASSERT_NE(read, nullptr) << importer.GetErrorString();
  Assimp::Exporter exporter;
  const std::filesystem::path written = folder_ / "theirs.obj";
  // The "objnomtl" format writes OBJ without a material library, so the text read below is the
  // only input our readers get.
  ASSERT_EQ(exporter.Export(read, "objnomtl", written.string()), aiReturn_SUCCESS) << exporter.GetErrorString();
  std::ifstream in(written, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  size_t faces = 0;
  for (unsigned m = 0; m < read->mNumMeshes; ++m) faces += read->mMeshes[m]->mNumFaces;

  EditMesh mesh;
  const Status meshRead = mesh.ImportObj(text);
  ASSERT_TRUE(meshRead.ok()) << meshRead.reason();
  EXPECT_EQ(static_cast<size_t>(mesh.GetTriangleCount()), faces);
  QMesh quads;
  const Result<int> quadsRead = quads.BuildFromImported(text);
  ASSERT_TRUE(quadsRead.ok()) << quadsRead.reason();
  EXPECT_EQ(static_cast<size_t>(quads.Tables().FaceCount()), faces) << "every triangle a face of its own";
  size_t positions = 0;
  // Searching for "\nv " matches position lines only, not "vt" or "vn" lines.
  for (size_t at = text.find("\nv "); at != std::string::npos; at = text.find("\nv ", at + 1)) ++positions;
  EXPECT_EQ(static_cast<size_t>(quads.Tables().VertexCount()), positions) << "a vertex per position line";
}

#endif

}  // namespace
