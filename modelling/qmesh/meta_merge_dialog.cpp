// The Meta-Merge dialog's form: the labels show ranges of their own; the accepted ones are wider.
#include "modelling/qmesh/meta_merge_dialog.h"

#include <array>
#include <cmath>

#include "platform/host/dialogs.h"

namespace {

using Kind = platform::FormField::Kind;

// The form's lines, in the order the form lists them.
enum class Line : size_t { TargetFaces, Or, Divisions, Count };

}  // namespace

bool MetaMergeDialog::DoModal() {
  const auto fields = std::to_array<platform::FormField>(
      {{"", "Target # Faces (1-120,000)", Kind::Integer, static_cast<double>(targetFaces), 6, 124000},
       {"", "OR", Kind::Static},
       {"", "# Divisions        (1 - 8)", Kind::Integer, static_cast<double>(divisions), 1, 12}});
  static_assert(fields.size() == static_cast<size_t>(Line::Count));
  platform::FormRequest form{kTitle, {fields.begin(), fields.end()}};
  if (!platform::GetDialogHost().EditForm(form)) return false;
  const auto value = [&form](Line line) { return std::llround(form.fields[static_cast<size_t>(line)].value); };
  targetFaces = value(Line::TargetFaces);
  divisions = value(Line::Divisions);
  return true;
}

MetaMergeDialog& TheMetaMergeDialog() {
  static MetaMergeDialog dialog;
  return dialog;
}
