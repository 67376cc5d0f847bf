#!/usr/bin/env bash
# Builds the junk-walk benchmark for Windows x86_64 (in build/bench-windows-x64), runs it under Tarvik's Wine
# prefix on a generated tree of 100,000 files in 10,000 folders (kept in build/bench-junk-tree, outside
# the prefix's C: drive) and prints the ratios: seven walks / one walk, one walk / bare enumeration.
source "$(dirname "${BASH_SOURCE[0]}")/../windows_bench.sh" junk_walk_bench
tree="$root/build/bench-junk-tree"
mkdir -p "$tree"
output="$(scripts/wine-run "$build/bench/cleanup/junk_walk_bench.exe" "Z:${tree//\//\\}")"
"$WINESERVER" -k 2>/dev/null || true
echo "$output"
awk '/^bare_enumeration_s/ {bare=$2} /^one_walk_s/ {one=$2} /^seven_walks_s/ {seven=$2}
     END {
       printf "seven walks / one walk:       %.2fx (target >= 5)\n", seven / one
       printf "one walk / bare enumeration:  %.2fx (target <= 1.3)\n", one / bare
     }' <<<"$output"
