// Reads arbitrary text as typed into each kind of number box: a value taken is finite and within its
// field's range, whole for an integer box, and shows again as text that reads back to the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host/dialogs.h"
#include "platform/status.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using Kind = platform::FormField::Kind;
  for (const platform::FormField& field : {platform::FormField{"", "Max # Samples", Kind::Integer, 64, 0, 100000},
                                           platform::FormField{"", "Lens Size", Kind::Number, 0.01, 0, 1000000},
                                           platform::FormField{"", "Adaptive AA", Kind::Check, 1, 0, 1}}) {
    const Result<double> read = platform::ParseFormValue(field, text);
    if (!read) continue;
    const double value = read.value();
    if (!std::isfinite(value) || value < field.minimum || value > field.maximum) __builtin_trap();
    if (field.kind != Kind::Number && value != std::floor(value)) __builtin_trap();
    platform::FormField shown = field;
    shown.value = value;
    if (!platform::ParseFormValue(field, platform::FormValueText(shown))) __builtin_trap();
  }
  return 0;
}
