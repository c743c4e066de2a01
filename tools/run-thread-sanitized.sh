#!/usr/bin/env bash
# Builds with clang and ThreadSanitizer and runs the tests that start worker threads: the raytracer's render
# job, the progress dialog and the headless host's posts. Other tests stay with the address build.
set -euo pipefail
cd "$(dirname "$0")/.."
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
CC=clang CXX=clang++ cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELPA_THREAD_SANITIZE=ON -DKELPA_BENCH=OFF
cmake --build build/tsan --target kelpa_render_raytracer_tests kelpa_core_tests kelpa_platform_host_tests
build/tsan/tests/render/raytracer/kelpa_render_raytracer_tests
build/tsan/tests/core/kelpa_core_tests --gtest_filter='ProgressDialogTest.*:ShellTest.RunningJob*'
# The GL device test runs uninstrumented driver threads; everything else of the host is ours.
build/tsan/tests/platform/host/kelpa_platform_host_tests --gtest_filter='HeadlessHostTest.*:-*GlDevice*'
