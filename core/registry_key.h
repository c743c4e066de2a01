// A settings key opened for reading and writing values, with defaults written back on first read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/settings/settings_key.h"

class RegistryKey {
 public:
  // A default of this value is returned but never written.
  static constexpr uint32_t kUnwrittenDefault = 0xDEF0;
  enum class Disposition { None, CreatedNew, OpenedExisting };

  // With `create`, creates or opens the sub-key; without, opens it, and IsOpen() is false when
  // that fails.
  RegistryKey(platform::SettingsRoot root, const std::string& subKey, bool create);

  bool IsOpen() const { return key_.has_value(); }
  Disposition GetDisposition() const { return disposition_; }

  uint32_t ReadDword(const char* name, uint32_t defaultValue);
  bool WriteDword(const char* name, uint32_t value);
  // False for a missing name or text.
  bool WriteString(const char* name, const char* text);
  // The stored string; otherwise the default, written first when one is given; else "".
  std::string ReadString(const char* name, const char* defaultText);

  uint32_t Value() const { return value_; }
  const std::string& Text() const { return text_; }

 private:
  std::optional<platform::SettingsKey> key_;
  Disposition disposition_ = Disposition::None;
  uint32_t value_ = 0;
  std::string text_;
};
