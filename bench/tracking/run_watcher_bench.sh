#!/usr/bin/env bash
# Builds the watcher benchmark for Windows x86_64 (in build/bench-windows-x64) and runs it under Tarvik's
# Wine prefix: bursts of 1,000 and 10,000 file creations with a 4 KB buffer and with ours (64 KB), printing
# per run the creations delivered and lost, the overflow reports and the delivered events per second.
source "$(dirname "${BASH_SOURCE[0]}")/../windows_bench.sh" watcher_bench
work="$root/build/bench-watcher"
rm -rf "$work"
mkdir -p "$work"
scripts/wine-run "$build/bench/tracking/watcher_bench.exe" "Z:${work//\//\\}"
"$WINESERVER" -k 2>/dev/null || true
rm -rf "$work"
