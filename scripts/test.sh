#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test:
#   native       portable core with AddressSanitizer and UBSan
#   fuzz         each libFuzzer target for a bounded time (TARVIK_FUZZ_SECONDS, default 15)
#   windows-x86  the 32-bit release build (compiles and links), its installer and archive checked; its images
#                are checked by the next step
#   windows-x64  everything, run under Wine: Win32 edges and the GUI under Xvfb; the import check of the
#                shipped images of both Windows builds
# Ends with one line "Tests: N passed, N failed" over every CTest run.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh || exit 1

total_passed=0
total_failed=0
failed_steps=()

# Runs one CTest invocation and adds its counts to the totals.
run_ctest() {
  local step="$1"; shift
  local log
  log="$(mktemp)"
  ctest "$@" 2>&1 | tee "$log"
  local summary
  summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)"
  rm -f "$log"
  if [ -z "$summary" ]; then
    failed_steps+=("$step (no test ran)")
    total_failed=$((total_failed + 1))
    return
  fi
  local failed all
  failed="$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+)/\1/' <<<"$summary")"
  all="$(sed -E 's/.* tests failed out of ([0-9]+)/\1/' <<<"$summary")"
  total_passed=$((total_passed + all - failed))
  total_failed=$((total_failed + failed))
  [ "$failed" -eq 0 ] || failed_steps+=("$step")
}

build() {
  local preset="$1"; shift
  echo "== build $preset"
  cmake --preset "$preset" "$@" >/dev/null && cmake --build --preset "$preset"
}

if build native; then
  run_ctest native --preset native
else
  failed_steps+=("native build"); total_failed=$((total_failed + 1))
fi

if build fuzz -DTARVIK_FUZZ_SECONDS="${TARVIK_FUZZ_SECONDS:-15}"; then
  run_ctest fuzz --preset fuzz
else
  failed_steps+=("fuzz build"); total_failed=$((total_failed + 1))
fi

if build windows-x86; then
  # The 32-bit installer and archive cannot run here: they are made and their contents checked against the
  # list of shipped files.
  package="$root/build/windows-x86/package"
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows-x86/CMakeCache.txt)"
  if cmake --build --preset windows-x86 --target release_package &&
     python3 scripts/check-package.py "$package" "$package/tarvik-$version-setup.exe" \
       "$package/tarvik-$version-portable.zip" "$version"; then
    total_passed=$((total_passed + 1))
  else
    failed_steps+=("windows-x86 package"); total_failed=$((total_failed + 1))
  fi
else
  failed_steps+=("windows-x86 build"); total_failed=$((total_failed + 1))
fi

if build windows-x64; then
  source scripts/env.sh
  source scripts/display.sh
  bash scripts/wine-prefix.sh
  TARVIK_FORCE_XVFB=1 tarvik_start_display
  # A persistent wineserver for this prefix only: a cold Wine start costs seconds per test program.
  "$WINESERVER" -p >/dev/null 2>&1
  run_ctest windows-x64 --preset windows-x64
  "$WINESERVER" -k >/dev/null 2>&1 || true
  tarvik_stop_display
else
  failed_steps+=("windows-x64 build"); total_failed=$((total_failed + 1))
fi

echo
[ ${#failed_steps[@]} -eq 0 ] || echo "Failed: ${failed_steps[*]}"
echo "Tests: $total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
