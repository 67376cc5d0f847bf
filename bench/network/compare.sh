#!/usr/bin/env bash
# Tarvik's qqwry reader beside the npm package lib-qqwry, on one generated database of 400,000 ranges, in
# one run. lib-qqwry goes into build/bench/network/node (a bench-only folder, never the product).
# Usage (from the repository root): bash bench/network/compare.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench --target qqwry_bench >/dev/null
bench="$root/build/bench/bench/network/qqwry_bench"
work="$root/build/bench/network"
node_dir="$work/node"
mkdir -p "$node_dir"
cp bench/network/package.json bench/network/lib_qqwry_bench.js "$node_dir/"
if [ ! -d "$node_dir/node_modules/lib-qqwry" ]; then
  (cd "$node_dir" && npm install --no-audit --no-fund --silent >/dev/null)
fi
database="$work/bench-qqwry.dat"
rm -f "$database"
"$bench" --generate "$database"

native_json="$(TARVIK_QQWRY_BENCH_FILE="$database" "$bench" --benchmark_format=json --benchmark_repetitions=3 2>/dev/null)"
node_json="$(node "$node_dir/lib_qqwry_bench.js" "$database" "$work/lib-qqwry.txt")"

NATIVE="$native_json" NODE="$node_json" python3 - <<'PY'
import json, os
# The best of three runs on both sides (the machine may be busy with other work).
runs = [b for b in json.loads(os.environ["NATIVE"])["benchmarks"] if b.get("run_type") == "iteration"]
def best(name, key, pick):
    return pick(b[key] for b in runs if b["name"].split("/")[0] == name)
native = {"BM_LookupRandomAddress": {"items_per_second": best("BM_LookupRandomAddress", "items_per_second", max)},
          "BM_SearchOnly": {"items_per_second": best("BM_SearchOnly", "items_per_second", max)},
          "BM_ExtractToTextFile": {"real_time": best("BM_ExtractToTextFile", "real_time", min),
                                   "records": best("BM_ExtractToTextFile", "records", max)}}
node = json.loads(os.environ["NODE"])
ours = native["BM_LookupRandomAddress"]["items_per_second"]
search = native["BM_SearchOnly"]["items_per_second"]
extract = native["BM_ExtractToTextFile"]["real_time"]
records = int(native["BM_ExtractToTextFile"]["records"])
print(f"database: {records} ranges (generated, redirect modes 1 and 2)")
print(f"{'':34}{'Tarvik':>14}{'lib-qqwry':>14}{'ratio':>9}")
print(f"{'lookups/s, random address':34}{ours:14,.0f}{node['lookupsPerSecond']:14,.0f}{ours / node['lookupsPerSecond']:8.1f}x")
print(f"{'  (search only, no texts)':34}{search:14,.0f}")
print(f"{'full text extraction, ms':34}{extract:14,.1f}{node['extractMs']:14,.1f}{node['extractMs'] / extract:8.1f}x")
PY
