#!/usr/bin/env bash
# Builds the watcher benchmark for Windows x86_64 (in build/bench-windows-x64) and runs it under Tarvik's
# Wine prefix: bursts of 1,000 and 10,000 file creations with a 4 KB buffer and with ours (64 KB), printing
# per run the creations delivered and lost, the overflow reports and the delivered events per second, then
# for each case the median and the best of the runs and the load average.
# Usage (from the repository root): bash bench/tracking/run_watcher_bench.sh [runs, default 3]
source "$(dirname "${BASH_SOURCE[0]}")/../windows_bench.sh" watcher_bench
runs="${1:-3}"
work="$root/build/bench-watcher"
results="$(mktemp)"
trap 'rm -f "$results"' EXIT
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  rm -rf "$work"
  mkdir -p "$work"
  scripts/wine-run "$build/bench/tracking/watcher_bench.exe" "Z:${work//\//\\}" | tee -a "$results"
done
"$WINESERVER" -k 2>/dev/null || true
rm -rf "$work"
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
# One line per case: lost and events per second, median and best (fewest lost, most events) of the runs.
python3 - "$results" <<'PY'
import collections, re, sys
cases = collections.OrderedDict()
for line in open(sys.argv[1]):
    fields = dict(re.findall(r"(\w+)=(\S+)", line))
    if "buffer" not in fields:
        continue
    key = (fields["buffer"], fields["burst"], fields["handler_wait_ms"])
    cases.setdefault(key, []).append((int(fields["lost"]), float(fields["delivered_per_s"])))
print(f"{'buffer':>7} {'burst':>6} {'wait_ms':>7} {'lost median':>11} {'lost best':>9} {'events/s median':>15} {'events/s best':>13}")
for (buffer, burst, wait), runs in cases.items():
    lost = sorted(r[0] for r in runs)
    rate = sorted(r[1] for r in runs)
    print(f"{buffer:>7} {burst:>6} {wait:>7} {lost[len(lost) // 2]:>11} {lost[0]:>9} "
          f"{rate[len(rate) // 2]:>15,.0f} {rate[-1]:>13,.0f}")
PY
