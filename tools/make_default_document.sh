#!/usr/bin/env bash
# Remakes data/objects/default.klp with the program itself from tools/make_default_document.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/app/kelpa}
mkdir -p data/objects
export KELPA_CONFIG_DIR
KELPA_CONFIG_DIR=$(mktemp -d)
answers=$(mktemp)
trap 'rm -rf "$answers" "$KELPA_CONFIG_DIR"' EXIT
echo "file $PWD/data/objects/default.klp" >"$answers"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --headless --answers "$answers" tools/make_default_document.txt
