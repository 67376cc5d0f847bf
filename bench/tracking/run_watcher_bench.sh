#!/usr/bin/env bash
# Builds the watcher benchmark for Windows x86_64 (in build/bench-windows-x64) and runs it under Tarvik's
# Wine prefix: bursts of 1,000 and 10,000 file creations with a 4 KB buffer and with ours (64 KB), printing
# per run the creations delivered and lost, the overflow reports and the delivered events per second.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
build="$root/build/bench-windows-x64"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_TESTS=OFF -DTARVIK_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target watcher_bench >/dev/null

source scripts/env.sh
bash scripts/wine-prefix.sh
work="$root/build/bench-watcher"
rm -rf "$work"
mkdir -p "$work"
scripts/wine-run "$build/bench/tracking/watcher_bench.exe" "Z:${work//\//\\}"
"$WINESERVER" -k 2>/dev/null || true
rm -rf "$work"
