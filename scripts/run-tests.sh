#!/usr/bin/env bash
# Builds everything twice (warnings as errors; once plain, once with the address and
# undefined-behaviour sanitizers), runs every test in both builds, and fuzzes the saved-model
# reader and the B-rep import on the sanitized build; then builds the pool tests (single
# translations and the threaded assembly pass) with the thread sanitizer and runs them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"
for variant in release asan; do
  build="$root/build/$variant"
  # Every option the run depends on is given, so that a build folder configured otherwise before
  # (scripts/run-sample.sh makes build/release without tests) is set right again.
  flags=(-DXTORV_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXTORV_BUILD_TESTS=ON -DXTORV_SANITIZE_THREAD=OFF)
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
    # Mutated source models (kernel fixtures and the real files' bodies, recorded) through the
    # B-rep import and its post-processing, under the sanitizers, for a bounded time; a failing
    # run is described in the build folder.
    echo "== import fuzz (sanitized)"
    ASAN_OPTIONS=detect_leaks=1 "$build/bin/xtorv2k_import_fuzz" --seconds 120 --hang 30 --out "$build"
  fi
done
# The post-processing of imports on the kernel's pool under the thread sanitizer (the B-rep
# importer's series and the threaded assembly pass): only the pool test program and the
# libraries it needs, without debug information to keep the build short.
echo "== tsan build (pool tests)"
build="$root/build/tsan"
mkdir -p "$build"
cmake -S "$root" -B "$build" -DXTORV_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DXTORV_BUILD_TESTS=ON -DXTORV_BUILD_BENCH=OFF \
  -DXTORV_SANITIZE=OFF -DXTORV_SANITIZE_THREAD=ON > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target xtorv2k_pool_tests
echo "== tsan tests (pool)"
TSAN_OPTIONS="halt_on_error=1" "$build/bin/xtorv2k_pool_tests"
