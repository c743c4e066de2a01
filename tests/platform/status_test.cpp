// The failure type: a reason is never empty, a place is named in front of it, and a value passes through.
#include "platform/status.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(StatusTest, WithinNamesThePlaceBeforeTheReason) {
  // Each Within puts "place: " in front of the reason, so the outermost place comes first.
  const Status failed = Status::Error("header cannot be read").Within("scene.kel");
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.reason(), "scene.kel: header cannot be read");
  EXPECT_EQ(failed.Within("open").reason(), "open: scene.kel: header cannot be read");
}

// Within leaves a success unchanged, with an empty reason.
TEST(StatusTest, SuccessStaysSuccessWithinAPlace) {
  const Status ok = Status::Ok().Within("scene.kel");
  EXPECT_TRUE(ok);
  EXPECT_EQ(ok.reason(), "");
}

// An empty reason is replaced by "unknown error".
TEST(StatusTest, AnEmptyReasonStillSaysSomething) { EXPECT_EQ(Status::Error("").reason(), "unknown error"); }

TEST(ResultTest, WithinKeepsAValueAndPlacesAFailure) {
  Result<std::unique_ptr<int>> value = std::make_unique<int>(7);
  // Within on a moved-from Result moves the value through, which works for the move-only
  // unique_ptr. On failure it places the reason as Status::Within does.
  Result<std::unique_ptr<int>> placed = std::move(value).Within("answers.txt");
  ASSERT_TRUE(placed);
  EXPECT_EQ(*placed.value(), 7);

  Result<std::unique_ptr<int>> failed = Status::Error("expected a number");
  Result<std::unique_ptr<int>> failedPlaced = std::move(failed).Within("answers.txt:3");
  EXPECT_FALSE(failedPlaced);
  EXPECT_EQ(failedPlaced.reason(), "answers.txt:3: expected a number");
  EXPECT_EQ(failedPlaced.status().reason(), failedPlaced.reason());
}

// A Result built from a successful Status holds no value, so it is false and its reason is "no
// value".
TEST(ResultTest, ASuccessfulStatusIsNotAValue) {
  const Result<int> result = Status::Ok();
  EXPECT_FALSE(result);
  EXPECT_EQ(result.reason(), "no value");
}

}  // namespace
