// What a recording opens with: the lines that set the state recorded verbs read, and the random
// generators started over for a recording and a playback alike.
#include "core/activity_options.h"
#include "core/command_text.h"
#include "gui/tools/tool_table.h"
#include "modelling/objects/default_names.h"
#include "modelling/raycast/random_mt.h"
#include "modelling/surfaces/scene_object.h"
#include "platform/math/run_time_rand.h"
#include "scene/scene.h"

namespace {

// Enough significant digits that a float reads back as itself: the warp size is measured, not typed.
constexpr int kExactDigits = 9;

}  // namespace

std::vector<std::string> Scene::StateLines() {
  std::vector<std::string> lines{"!ToolManager:SetTool:" + std::string(Tool(Interface().Tools().CurrentTool()).toolId)};
  for (std::string& line : paintBox_.StateLines()) lines.push_back(std::move(line));
  // A warp size is measured from a start point; from the origin it is the first coordinate.
  lines.push_back("!Scene:WarpStart:0,0,0");
  lines.push_back("!Scene:WarpSize:" + FloatToString(WarpSize(), kExactDigits) + ",0,0");
  lines.push_back("!Scene:Warp:SizeStop");
  // Default names count on from what the program made before: a replay names its items as this run did.
  for (NamedKind kind : kNamedKinds)
    lines.push_back("!Scene:SetNameCount:" + std::string(DefaultNameWord(kind)) + "," +
                    IntToString(ItemsCounted(kind)));
  // The maps new objects start with, which a Load of a map sets.
  for (const int kind : kDefaultMapKinds)
    lines.push_back("!Scene:SetDefaultMap:" + IntToString(kind) + "," + DefaultMapFile(kind));
  for (int option = 0; option < drawing_option::kCount; ++option) {
    if (drawing_option::ChangesVerbs(option))
      lines.push_back(DrawOptionLine(option, g_activityOptions.DrawingOption(option)));
  }
  return lines;
}

void Scene::RestartRandomNumbers() {
  platform::SeedRand(platform::kRandStartSeed);
  g_randomMT.Seed(RandomMT::kDefaultSeed);
}
