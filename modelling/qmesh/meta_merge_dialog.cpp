// The Meta-Merge dialog's form: the labels show ranges of their own; the accepted ones are wider.
#include "modelling/qmesh/meta_merge_dialog.h"

#include "platform/host/dialogs.h"

bool MetaMergeDialog::DoModal() {
  platform::DialogHost* host = platform::GetDialogHost();
  if (!host) return false;
  const platform::NumberForm form{
      kTitle,
      {platform::NumberField{"Target # Faces (1-120,000)", targetFaces, 6, 124000}, std::string("OR"),
       platform::NumberField{"# Divisions        (1 - 8)", divisions, 1, 12}}};
  const auto values = host->EditNumbers(form);
  if (!values || values->size() != 2) return false;
  targetFaces = (*values)[0];
  divisions = (*values)[1];
  return true;
}

MetaMergeDialog& TheMetaMergeDialog() {
  static MetaMergeDialog dialog;
  return dialog;
}
