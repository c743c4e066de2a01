// The program-wide objects the model asks for, built and published once for the whole run as the program's
// composition root publishes them (the tests' fixture, whose object list is current). As in the program, the
// texture table has a device and finds the maps shipped beside the program, so each is loaded once.
#pragma once

#include <filesystem>

#include "platform/gfx/null/recording_device.h"
#include "tests/support/program_fixture.h"

struct BenchWiring {
  BenchWiring() { model.textures.SetDevice(device.get()); }

  platform::RefPtr<platform::Device> device = platform::CreateNullDevice(platform::PresentParameters{}).value();
  test_support::ModelWiring model{std::filesystem::path(KELPA_BINARY_DIR) / "app"};
};

inline test_support::ModelWiring& ProgramWiring() {
  static BenchWiring wiring;
  return wiring.model;
}
