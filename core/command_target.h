// The receiver face of every object that takes command lines (verb, colon, arguments).
#pragma once

#include <ranges>
#include <string>
#include <string_view>

// A class that receives commands inherits this as one of its bases; others hold a pointer to this
// face, never to the whole object, when they address it. Destroying a target makes every router
// forget it, so no listener can point at a dead target.
class CommandTarget {
 public:
  virtual ~CommandTarget();

  // Performs one verb; a target ignores verbs it does not know.
  virtual void HandleCommand(const std::string& verb, const std::string& arguments) = 0;
  // The name under which the target is registered ("Scene", "GUIManager", ...).
  virtual std::string GetName() = 0;

  // Registers this target under its name with the global router (when there is one).
  void RegisterSelf();
  // Splits "verb:arguments" at the first colon; without a colon the verb is empty and the whole
  // text is the argument.
  void Dispatch(const std::string& text);
};

// The row of a target's verb table whose `verb` is this one; none when the target does not know it.
template <std::ranges::contiguous_range Rows>
const std::ranges::range_value_t<Rows>* FindVerb(const Rows& rows, std::string_view verb) {
  for (const auto& row : rows)
    if (verb == row.verb) return &row;
  return nullptr;
}
