// Quad-mesh charts: the selected chart's settings and the assignment of faces to a chart.
#include <string>

#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/qmesh.h"

// Both -1 (none) and any existing chart are accepted. With 3 charts, a request for 5 leaves the
// selection as it was.
void QMesh::SelectChart(int chart) {
  if (chart >= -1 && chart < tables_.ChartCount()) selectedChart_ = chart;
}

// This returns null for no selection or an index past the table, so the setters below do nothing
// and the getters answer empty or 0.
QMeshChart* QMesh::SelectedChartRecord() {
  if (selectedChart_ < 0 || selectedChart_ >= tables_.ChartCount()) return nullptr;
  return &tables_.MutableCharts()[static_cast<size_t>(selectedChart_)];
}

const QMeshChart* QMesh::SelectedChartRecord() const {
  if (selectedChart_ < 0 || selectedChart_ >= tables_.ChartCount()) return nullptr;
  return &tables_.Charts()[static_cast<size_t>(selectedChart_)];
}

std::string QMesh::GetChartName(int chart) const {
  if (chart < 0 || chart >= tables_.ChartCount()) return {};
  return tables_.Charts()[static_cast<size_t>(chart)].name;
}

std::string QMesh::GetSelectedChartName() const {
  const QMeshChart* chart = SelectedChartRecord();
  return chart ? chart->name : std::string();
}

void QMesh::SetChartName(const std::string& name) {
  if (QMeshChart* chart = SelectedChartRecord()) chart->name = name;
}

std::string QMesh::GetChartMaterialName() const {
  const QMeshChart* chart = SelectedChartRecord();
  return chart ? chart->projectionSource : std::string();
}

void QMesh::SetChartMaterialName(const std::string& name) {
  if (QMeshChart* chart = SelectedChartRecord()) chart->projectionSource = name;
}

int QMesh::GetMappingType() const {
  const QMeshChart* chart = SelectedChartRecord();
  return chart ? static_cast<int>(chart->type) : 0;
}

void QMesh::SetMappingType(int type) {
  QMeshChart* chart = SelectedChartRecord();
  if (chart && type >= 0 && type < kMappingTypeCount) chart->type = static_cast<MappingType>(type);
}

// A face moves only when all of its vertices are selected, with every vertex counting in mode
// None. Faces already on the chart are skipped. Each moved face's corners are swapped for corners
// of the target chart on the same vertices.
void QMesh::AssignChart(int32_t chart) {
  if (chart < 0 || chart >= tables_.ChartCount()) return;
  const std::vector<uint8_t> selected = SelectedVertices(CurrentMeshViewOptions().hideInterior);
  const std::span<QMeshFace> faces = tables_.MutableFaces();
  for (QMeshFace& f : faces) {
    if (f.chart == chart) continue;
    bool all = true;
    for (int32_t v : f.vertex) all = all && selected[static_cast<size_t>(v)];
    if (!all) continue;
    f.chart = chart;
    for (int k = 0; k < 4; ++k) f.corner[k] = tables_.FindOrAddCorner(f.vertex[k], chart, 0);
  }
  // This runs once after every face has moved, so corners still used by faces left on their old
  // chart stay.
  tables_.RemoveUnusedCorners();
}
