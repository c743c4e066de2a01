// The program-wide objects the model asks for, built and published once for the whole run as the program's
// composition root publishes them (the tests' fixture, whose object list is current).
#pragma once

#include "tests/support/program_fixture.h"

inline test_support::ModelWiring& ProgramWiring() {
  static test_support::ModelWiring wiring;
  return wiring;
}
