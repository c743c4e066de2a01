// The undo ring over the stored parts of the model: an edit undone leaves the part exactly as its
// stored form was before the edit, and a deleted part comes back identical.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/undo_manager.h"
#include "modelling/curves/curve.h"
#include "modelling/surfaces/object_properties.h"
#include "modelling/surfaces/scene_object.h"
#include "tests/modelling/stored_part_helpers.h"
#include "tests/support/program_fixture.h"
#include "tests/support/recording_contexts.h"

namespace {

struct StoredPartCase {
  std::string name;
  std::function<std::unique_ptr<StreamItem>()> make;
  std::function<void(StreamItem&)> edit;
};

// Three points at x = 0, 1 and 2.5, each placed at (x, x*x, -x), so the last one is (2.5, 6.25,
// -2.5).
std::unique_ptr<StreamItem> MakeCurve() {
  auto curve = std::make_unique<Curve>();
  for (float x : {0.0f, 1.0f, 2.5f}) curve->AddPoint({x, x * x, -x});
  return curve;
}

void EditCurve(StreamItem& item) {
  // The static_cast holds only because Cases pairs this edit with MakeCurve; it adds a point and
  // also rewrites the first, so both the count and the contents differ from the start state.
  auto& curve = static_cast<Curve&>(item);
  curve.AddPoint({9, 9, 9});
  curve.GetPoint(0) = {-1, -2, -3};
}

std::unique_ptr<StreamItem> MakeSceneObject() {
  auto object = std::make_unique<SceneObject>();
  object->SetName("Lathe1");
  object->SetProperty(object_property::kBaseLightOrientation, 0.25f);
  object->SetResolution(48);
  object->SetRenderFlags(RenderFlag::Fog);
  object->SetColour(0, Colour{0.5f, 0.25f, 0.125f, 1.0f});
  return object;
}

// Every field MakeSceneObject set is changed, and fields it left unset are added (second name,
// warp displacement, colour 1), so the undo must bring back absent values as well as old ones.
void EditSceneObject(StreamItem& item) {
  auto& object = static_cast<SceneObject&>(item);
  object.SetName("Renamed");
  object.SetSecondName("Other");
  object.SetProperty(object_property::kBaseLightOrientation, 0.75f);
  object.SetProperty(object_property::kWarpDisplacement, 2.0f);
  object.SetResolution(200);
  object.SetRenderFlags(RenderFlag::Glow | RenderFlag::DoubleSided);
  object.SetColour(0, Colour{1, 1, 1, 1});
  object.SetColour(1, Colour{0, 0.5f, 0, 1});
}

const std::vector<StoredPartCase>& Cases() {
  // Built once, on the first call, and shared by both tests below.
  static const std::vector<StoredPartCase> cases = {
      {"curve", MakeCurve, EditCurve},
      {"scene object", MakeSceneObject, EditSceneObject},
  };
  return cases;
}

using UndoStoredParts = test_support::ModelTest;

TEST_F(UndoStoredParts, UndoPutsBackTheStoredFormExactly) {
  for (const StoredPartCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<StreamItem> part = c.make();
    const std::vector<std::byte> before = stored_part::ChunkBytes(*part);
    test_support::RecordingUndoContext context;
    UndoManager undo(context);
    // SaveItem must come before the edit, because it is the stored form at this moment that Undo
    // writes back.
    undo.SaveItem(*part, "Edit");
    c.edit(*part);
    // Without this guard, an edit that changed nothing would make the later EXPECT_EQ pass
    // whatever Undo did.
    ASSERT_NE(stored_part::ChunkBytes(*part), before);
    undo.Undo();
    EXPECT_EQ(stored_part::ChunkBytes(*part), before);
  }
}

TEST_F(UndoStoredParts, DeletedPartComesBackIdentical) {
  for (const StoredPartCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<StreamItem> part = c.make();
    const std::vector<std::byte> before = stored_part::ChunkBytes(*part);
    // The receiving part is made fresh and then edited, so its bytes start out different from
    // `before`; they can only match if the undo reads the stored chunk into it.
    std::unique_ptr<StreamItem> restored = c.make();
    c.edit(*restored);
    // The scene reads the stored form back into a part of the same kind.
    struct ReadBack : test_support::RecordingUndoContext {
      StreamItem* into = nullptr;
      // The undo hands the deleted part's stored file to this hook; reading it into `into` stands
      // in for the scene recreating the part, and the log must report no damage.
      void AddStoredItem(File& stored) override {
        ChunkReadLog log;
        StreamItem::ReadChunk(*into, stored, log);
        EXPECT_FALSE(log.Damaged());
      }
    } context;
    context.into = restored.get();
    UndoManager undo(context);
    undo.SaveDeletedItem(*part, "Delete");
    undo.ForgetItem(part.get());
    part.reset();
    undo.Undo();
    EXPECT_EQ(stored_part::ChunkBytes(*restored), before);
  }
}

}  // namespace
