// The size limit of the growing quad-mesh operations: at the limit they go on, past it they are refused
// with the size they would have made.
#include "modelling/qmesh/qmesh_size_limit.h"

#include <gtest/gtest.h>

namespace {

TEST(QMeshSizeLimit, SizesPastTheLimitAreRefusedWithTheirSize) {
  struct Case {
    QMeshSize size;
    const char* doing;
    const char* reason;  // none when allowed
  };
  constexpr int64_t kLimit = kMaxQMeshEdges;
  const Case cases[] = {
      {{kLimit, kLimit, kLimit}, "Subdividing", nullptr},
      {{1, kLimit + 1, 1},
       "Subdividing",
       "Subdividing would give this mesh 8000001 edges, more than the 8000000 a quad mesh may have.\n"
       "The mesh is unchanged."},
      {{2 * kLimit, 3 * kLimit, 1},
       "Extruding",
       "Extruding would give this mesh 24000000 edges, more than the 8000000 a quad mesh may have.\n"
       "The mesh is unchanged."},
      {{kLimit + 2, 0, 0},
       "Extruding",
       "Extruding would give this mesh 8000002 vertices, more than the 8000000 a quad mesh may have.\n"
       "The mesh is unchanged."},
  };
  for (const Case& c : cases) {
    const Status checked = CheckQMeshSize(c.size, c.doing);
    if (!c.reason) {
      EXPECT_TRUE(checked.ok()) << checked.reason();
      continue;
    }
    ASSERT_FALSE(checked.ok()) << c.reason;
    EXPECT_EQ(checked.reason(), c.reason);
  }
}

}  // namespace
