#!/usr/bin/env bash
# Builds the converter and runs it on the bundled STEP file (samples/nozzle.stp: the import road
# into kernel bodies) and on the bundled kernel model (samples/torv_sample.txt, written by the
# xtorv2k_make_sample program of a build with tests: the export road).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXTORV_BUILD_TESTS=OFF -DXTORV_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" -j "$(nproc)" --target xtorv2k_convert
# Status 1 says that some bodies did not come through valid; the report names them.
"$build/bin/xtorv2k_convert" "$root/samples/nozzle.stp" || [ $? -eq 1 ]
"$build/bin/xtorv2k_convert" "$root/samples/torv_sample.txt" || [ $? -eq 1 ]
