// Quad-mesh charts: the chart verbs, their range checks and the assignment of faces to a chart.
#include <gtest/gtest.h>

#include "modelling/qmesh/qmesh.h"
#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

using qmesh_test::Grid;
using qmesh_test::Sound;

// Each test starts from a 2 by 2 grid of four faces, which the counts below show carries 9 corners
// in chart 0.
class QMeshCharts : public qmesh_test::WithScene {
 protected:
  QMeshCharts() {
    mesh.Tables() = Grid(2, 2);
    mesh.Rebuild();
  }
  // Counts the faces whose chart index equals the argument.
  int FacesInChart(int chart) const {
    int count = 0;
    for (const QMeshFace& f : mesh.Tables().Faces()) count += f.chart == chart;
    return count;
  }
  QMesh mesh;
};

TEST_F(QMeshCharts, ANewChartWithNothingSelectedTakesEveryFace) {
  // A chart number past the last one adds a single chart, named "New Chart" with mapping type 1,
  // selects it and moves the faces into it. With nothing selected, that means all four faces.
  mesh.HandleCommand("SetSelectionChart", "5");
  ASSERT_EQ(mesh.GetChartCount(), 2);
  EXPECT_EQ(mesh.GetChartName(1), "New Chart");
  EXPECT_EQ(mesh.GetSelectedChart(), 1);
  EXPECT_EQ(mesh.GetMappingType(), 1);
  EXPECT_EQ(FacesInChart(1), 4);
  // Moving every face leaves the old corners unused, so they go and the count stays 9.
  EXPECT_EQ(mesh.Tables().CornerCount(), 9) << "no corner of the old chart is left";
  EXPECT_EQ(mesh.GetSelectionMode(), SelectionMode::None);
  EXPECT_TRUE(Sound(mesh.Tables()));
}

TEST_F(QMeshCharts, OnlyFacesWithEveryVertexSelectedMove) {
  struct Case {
    const char* what;
    SelectionMode mode;
    void (*select)(QMeshTables&);
  };
  const Case cases[] = {
      {"vertices", SelectionMode::Vertices,
       [](QMeshTables& t) {
         // Vertices 0, 1, 3 and 4 are all four vertices of just one face; other faces touch some
         // of them but not all.
         for (int32_t v : {0, 1, 3, 4}) t.MutableVertices()[v].flags = vertex_flags::kSelected;
       }},
      {"edges", SelectionMode::Edges,
       [](QMeshTables& t) {
         // The two selected edges have ends 0, 1, 3 and 4, so edge mode selects the same single
         // face.
         for (auto [a, b] : {std::pair{0, 1}, std::pair{3, 4}}) t.MutableEdges()[t.FindEdge(a, b)].flags = 1;
       }},
  };
  for (const Case& c : cases) {
    mesh.Tables() = Grid(2, 2);
    c.select(mesh.Tables());
    mesh.SetSelectionMode(c.mode);
    mesh.HandleCommand("SetSelectionChart", "1");
    EXPECT_EQ(FacesInChart(1), 1) << c.what;
    // The moved face's vertices get corners in the new chart; the old corner of the one it shares with no
    // other face goes.
    EXPECT_EQ(mesh.Tables().CornerCount(), 9 + 4 - 1) << c.what;
    EXPECT_TRUE(Sound(mesh.Tables())) << c.what;
    // Moving the face back to chart 0 restores the original 9 corners.
    mesh.HandleCommand("SetSelectionChart", "0");
    EXPECT_EQ(FacesInChart(1), 0) << c.what;
    EXPECT_EQ(mesh.Tables().CornerCount(), 9) << c.what;
  }
}

TEST_F(QMeshCharts, VerbsIgnoreChartsAndTypesOutOfRange) {
  // 3 is past the only chart, so the selection stays at -1.
  mesh.HandleCommand("SelectChart", "3");
  EXPECT_EQ(mesh.GetSelectedChart(), -1);
  // Without a selected chart there is nothing to name or type.
  mesh.HandleCommand("SetChartName", "Face");
  mesh.HandleCommand("SetMappingType", "4");
  EXPECT_EQ(mesh.GetSelectedChartName(), "");
  EXPECT_EQ(mesh.GetMappingType(), 0);
  EXPECT_EQ(mesh.GetChartName(0), "Default");
  mesh.HandleCommand("SelectChart", "0");
  mesh.HandleCommand("SetChartName", "Face");
  mesh.HandleCommand("SetChartMaterialName", "Rock");
  mesh.HandleCommand("SetMappingType", "4");
  // Types 7 and -1 are out of range and ignored, so the type stays 4.
  mesh.HandleCommand("SetMappingType", "7");
  mesh.HandleCommand("SetMappingType", "-1");
  EXPECT_EQ(mesh.GetSelectedChartName(), "Face");
  EXPECT_EQ(mesh.GetChartMaterialName(), "Rock");
  EXPECT_EQ(mesh.GetMappingType(), 4);
  // A negative chart number adds no chart and moves no face.
  mesh.HandleCommand("SetSelectionChart", "-2");
  EXPECT_EQ(mesh.GetChartCount(), 1);
  mesh.HandleCommand("SelectChart", "-1");
  EXPECT_EQ(mesh.GetSelectedChart(), -1);
  EXPECT_EQ(mesh.GetChartName(-1), "");
  EXPECT_TRUE(Sound(mesh.Tables()));
}

}  // namespace
