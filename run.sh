#!/usr/bin/env bash
# Installs what is missing, builds the program into build/ and starts it on the current
# display.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTA_CORE_ONLY=OFF >/dev/null
cmake --build build -j "$(nproc)" --target corvanta
exec build/bin/corvanta
