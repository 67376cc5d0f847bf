# Sourced by the scripts of the benchmarks that measure Win32 code where it runs: builds the benchmark target
# given as $1 for Windows x86_64 (in build/bench-windows-x64) and prepares Tarvik's Wine prefix. Leaves the
# current folder at the repository root and sets `root` and `build`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="$root/build/bench-windows-x64"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_TESTS=OFF -DTARVIK_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target "$1" >/dev/null

source scripts/env.sh
bash scripts/wine-prefix.sh
