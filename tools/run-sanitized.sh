#!/usr/bin/env bash
# Builds with clang, AddressSanitizer and UndefinedBehaviorSanitizer, runs every test again,
# then runs each fuzz target for a bounded time, all of them side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds=${KELPA_FUZZ_SECONDS:-60}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
# The leak checker's record of dynamic thread-local storage guesses a block's bounds from the words before it and
# now and then takes a heap chunk's header for them (one of the GL driver's libraries, loaded at run time, keeps
# its thread-locals there); scanning that range crashes the checker at exit. The blocks themselves are heap
# chunks the thread's own storage reaches, so nothing is lost when the checker keeps no record of them.
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
CC=clang CXX=clang++ cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELPA_SANITIZE=ON -DKELPA_FUZZ=ON -DKELPA_BENCH=OFF
cmake --build build/sanitize
ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)"

shopt -s nullglob
pids=()
for target in build/sanitize/fuzz/*_fuzz; do
  name=$(basename "$target")
  corpus=build/sanitize/fuzz-corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
    "$corpus" "${seeds[@]}" > "build/sanitize/$name.log" 2>&1 &
  pids+=("$!:$name")
done
status=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}; name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz $name: no crash in ${fuzz_seconds}s"
  else
    echo "fuzz $name: FAILED"; tail -n 60 "build/sanitize/$name.log"; status=1
  fi
done
exit $status
