// The status title and the countdown that holds it.
#include "core/status_title.h"

#include "core/kelpa_app.h"

namespace {

int g_titleHold = 0;

void SetTitle(const std::string& text) { g_pKelpaApp->Host().SetTitle(text); }

}  // namespace

void ShowStatusTitle(const std::string& text) {
  if (g_titleHold > 0) {
    --g_titleHold;
    return;
  }
  SetTitle(text);
}

void ShowHeldTitle(const std::string& text, int count) {
  SetTitle(text);
  g_titleHold = count;
}
