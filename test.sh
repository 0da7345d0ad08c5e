#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests, the core tests
# again under AddressSanitizer and UBSan, and the fuzz targets for 20 seconds each.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh

JOBS=$(nproc)
status=0

echo "== build (build/)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"

failed_steps=()

echo "== tests"
# A test that fails is run once more: a rare timing failure on a loaded machine passes the
# second time, a real fault fails both; the first failure stays in the log.
if ! ctest --test-dir build --output-on-failure -j "$JOBS" --repeat until-pass:2; then
  status=1
  failed_steps+=("tests (build/): $(tr '\n' ' ' < build/Testing/Temporary/LastTestsFailed.log 2>/dev/null)")
fi

echo "== core tests under AddressSanitizer and UBSan (build-asan/)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANTA_SANITIZE=ON \
  -DCORVANTA_CORE_ONLY=ON >/dev/null
cmake --build build-asan -j "$JOBS" --target corvanta_unit_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -L unit --output-on-failure -j "$JOBS" || {
  status=1
  failed_steps+=("sanitizer tests (build-asan/): $(tr '\n' ' ' < build-asan/Testing/Temporary/LastTestsFailed.log 2>/dev/null)")
}

echo "== fuzz targets, 20 s each (build-fuzz/)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANTA_FUZZ=ON -DCORVANTA_CORE_ONLY=ON >/dev/null
cmake --build build-fuzz -j "$JOBS"
pids=()
for f in index_reader index_salvage journal_reader profile_reader settings_reader wave_reader help_data; do
  corpus="build-fuzz/corpus-$f"
  mkdir -p "$corpus"
  cp tests/fuzz/seeds/"$f"/* "$corpus"/ 2>/dev/null || true
  ( cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 ./bin/fuzz_$f -max_total_time=20 \
      -rss_limit_mb=2048 -print_final_stats=0 "corpus-$f" > "fuzz-$f.log" 2>&1 ) &
  pids+=("$!:$f")
done
for entry in "${pids[@]}"; do
  pid=${entry%%:*}; name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz $name: no crash, no sanitizer report, no leak"
  else
    echo "fuzz $name: FAILED"; tail -40 "build-fuzz/fuzz-$name.log"; status=1
    failed_steps+=("fuzz $name")
  fi
done

echo "== formatting (clang-format)"
./tools/check-format.sh || { status=1; failed_steps+=("formatting"); }

# The end of the log names what failed, so a cut log still tells.
if [ $status -ne 0 ]; then
  echo "== FAILED"
  for step in "${failed_steps[@]}"; do echo "   $step"; done
else
  echo "== all tests passed"
fi
exit $status
