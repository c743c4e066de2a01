#!/usr/bin/env bash
# Installs what is missing, builds Release and starts Kelpa: in a window when there is a display,
# otherwise headless on the bundled demo script.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release
program=build/release/app/kelpa
if [ ! -x "$program" ]; then
  echo "run.sh: $program was not built" >&2
  exit 1
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi
exec "$program" --headless "${@:-data/demo.txt}"
