#!/usr/bin/env bash
# Installs what is missing, builds the program into build/ and starts it on the current
# display.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTA_CORE_ONLY=OFF >/dev/null
cmake --build build -j "$(nproc)" --target corvanta
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: built build/bin/corvanta, but there is no X display to start it on (DISPLAY is not set)." >&2
  exit 1
fi
exec build/bin/corvanta
