// Command targets: splitting a line into verb and arguments, registering by name, forgetting on delete.
#include "core/command_target.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/command_router.h"
#include "tests/core/command_test_doubles.h"
#include "tests/support/program_fixture.h"

namespace {

// One line of command text and the single verb/arguments pair that Dispatch must deliver for it.
struct DispatchCase {
  std::string text;
  ReceivedCommand expected;
};

TEST(CommandTargetDispatch, SplitsAtTheFirstColon) {
  // Only the first colon splits, so "Edit:Undo:x" keeps "Undo:x" as its arguments. A line with no
  // colon becomes arguments under an empty verb ("Undo" gives {"", "Undo"}), and even an empty
  // line delivers one empty pair.
  const DispatchCase cases[] = {
      {"Create:Lathe", {"Create", "Lathe"}},
      {"Undo", {"", "Undo"}},
      {":x", {"", "x"}},
      {"A:", {"A", ""}},
      {"Beautify:Straight Line", {"Beautify", "Straight Line"}},
      {"Edit:Undo:x", {"Edit", "Undo:x"}},
      {"", {"", ""}},
  };
  for (const DispatchCase& c : cases) {
    // A fresh target for each case means received holds only this case's command.
    LoggingTarget target("T");
    target.Dispatch(c.text);
    // ASSERT stops the case here, so the index on the next line is never out of range.
    ASSERT_EQ(target.received.size(), 1u) << c.text;
    EXPECT_EQ(target.received[0], c.expected) << c.text;
  }
}

TEST(CommandTargetRegisterSelf, RegistersUnderItsOwnNameWithTheProgramsRouterOnly) {
  test_support::CoreWiring wiring;
  LoggingTarget scene("Scene");
  // RegisterSelf takes no router, yet only the router that CoreWiring sets up reaches the target.
  // The line sent through the separate router on the next line arrives nowhere.
  scene.RegisterSelf();
  CommandRouter other;
  other.SendCommand("!Scene:Create:Line");
  wiring.router.SendCommand("!Scene:Create:Lathe");
  EXPECT_EQ(scene.received, (std::vector<ReceivedCommand>{{"Create", "Lathe"}}));
}

// Item is registered and made listener in two routers before it is destroyed. Afterwards each
// router must drop it as listener and as a name, so one Move line per router reaches Fallback.
TEST(CommandTargetLifetime, DestroyedTargetIsForgottenByEveryRouter) {
  CommandRouter first;
  CommandRouter second;
  LoggingTarget fallback("Fallback");
  auto item = std::make_unique<LoggingTarget>("Item");
  for (CommandRouter* router : {&first, &second}) {
    router->RegisterTarget("Fallback", &fallback);
    router->RegisterTarget("Item", item.get());
    router->SetListener("Item");
    // Checking the listener before the delete shows that the later null comes from the delete
    // alone.
    ASSERT_EQ(router->GetListener(), item.get());
  }
  item.reset();
  for (CommandRouter* router : {&first, &second}) {
    EXPECT_EQ(router->GetListener(), nullptr);
    router->SetListener("Fallback");
    // The name is gone too, so this addressed line falls back to the current listener.
    router->SendCommand("!Item:Move:1,2");
  }
  EXPECT_EQ(fallback.received, (std::vector<ReceivedCommand>{{"Move", "1,2"}, {"Move", "1,2"}}));
}

}  // namespace
