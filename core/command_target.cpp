// The receiver face of every object that takes command lines.
#include "core/command_target.h"

#include "core/command_router.h"
#include "core/command_text.h"

CommandTarget::~CommandTarget() { CommandRouter::ForgetTargetEverywhere(this); }

void CommandTarget::RegisterSelf() { g_pCommandRouter->RegisterTarget(GetName(), this); }

void CommandTarget::Dispatch(const std::string& text) {
  TextSplit split = SplitAtFirst(text, ':');
  HandleCommand(std::string(split.left), std::string(split.right));
}
