#!/usr/bin/env bash
# Builds everything twice (warnings as errors; once plain, once with the address and
# undefined-behaviour sanitizers), runs every test in both builds, and fuzzes the saved-model
# reader on the sanitized build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"
for variant in release asan; do
  build="$root/build/$variant"
  # Every option the run depends on is given, so that a build folder configured otherwise before
  # (scripts/run-sample.sh makes build/release without tests) is set right again.
  flags=(-DXTORV_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXTORV_BUILD_TESTS=ON)
  if [ "$variant" = asan ]; then
    flags+=(-DXTORV_SANITIZE=ON -DXTORV_BUILD_BENCH=OFF)
  else
    flags+=(-DXTORV_SANITIZE=OFF -DXTORV_BUILD_BENCH=ON)
  fi
  echo "== $variant build"
  mkdir -p "$build"
  cmake -S "$root" -B "$build" "${flags[@]}" > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
  cmake --build "$build" -j "$jobs"
  echo "== $variant tests"
  # A build that runs no test fails the run.
  (cd "$build" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure --no-tests=error -j "$jobs")
  if [ "$variant" = asan ]; then
    # Mutated saved models through the reader and the converter's report, under the sanitizers,
    # for a bounded time; a failing model is left in the build folder.
    echo "== restore fuzz (sanitized)"
    ASAN_OPTIONS=detect_leaks=1 "$build/bin/xtorv2k_restore_fuzz" --seconds 100 --hang 20 --out "$build"
  fi
done
