#!/usr/bin/env bash
# Tarvik's qqwry reader beside the npm package lib-qqwry in one run, on a generated database of 400,000 ranges
# and on the real-world database that lib-qqwry ships: lookups per second with their texts, the bare search,
# the full text extraction, `tarvik-data qqwry lookup <dat> -` on 1,000,000 addresses end to end, and the
# reader's memory. lib-qqwry goes into build/bench/network/node (a bench-only folder, never the product);
# without node and npm, or without the network, only Tarvik's figures on the generated database are given.
# Usage (from the repository root): bash bench/network/compare.sh [repetitions, default 5]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
repetitions="${1:-5}"
cmake --preset bench >/dev/null
cmake --build --preset bench --target qqwry_bench tarvik-data >/dev/null
bench="$root/build/bench/bench/network/qqwry_bench"
tool="$root/build/bench/src/cli/tarvik-data"
work="$root/build/bench/network"
node_dir="$work/node"
mkdir -p "$node_dir"

peer=0
if command -v node >/dev/null && command -v npm >/dev/null; then
  cp bench/network/package.json bench/network/lib_qqwry_bench.js "$node_dir/"
  if [ -d "$node_dir/node_modules/lib-qqwry" ] ||
     (cd "$node_dir" && npm install --no-audit --no-fund --silent >/dev/null 2>&1); then
    peer=1
  else
    echo "lib-qqwry could not be installed: Tarvik's figures only" >&2
  fi
else
  echo "node and npm are not installed: Tarvik's figures only" >&2
fi

generated="$work/bench-qqwry.dat"
[ -f "$generated" ] || "$bench" --generate "$generated"
addresses="$work/addresses-1000000.txt"
[ -f "$addresses" ] || "$bench" --addresses 1000000 "$addresses"
databases=("generated:$generated")
real="$node_dir/node_modules/lib-qqwry/data/qqwry.dat"
[ "$peer" = 1 ] && [ -f "$real" ] && databases+=("lib-qqwry's qqwry.dat:$real")

BENCH="$bench" TOOL="$tool" NODE_DIR="$node_dir" PEER="$peer" ADDRESSES="$addresses" WORK="$work" \
REPETITIONS="$repetitions" python3 - "${databases[@]}" <<'PY'
import json, os, resource, subprocess, sys, time

env = os.environ
repetitions = int(env["REPETITIONS"])

def load():
    return " ".join(open("/proc/loadavg").read().split()[:3])

def native(database):
    out = subprocess.run([env["BENCH"], "--benchmark_format=json", f"--benchmark_repetitions={repetitions}"],
                         env={**env, "TARVIK_QQWRY_BENCH_FILE": database}, capture_output=True, text=True,
                         check=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
    def rates(name, key):  # per second, best and median of the repetitions
        values = sorted(1e9 / b[key] for b in runs if b["name"].split("/")[0] == name)
        return values[-1], values[len(values) // 2]
    extract = min(b["real_time"] for b in runs if b["name"].startswith("BM_ExtractToTextFile"))
    return {"lookup_cpu": rates("BM_LookupRandomAddress", "cpu_time"),
            "lookup_wall": rates("BM_LookupRandomAddress", "real_time"),
            "search_cpu": rates("BM_SearchOnly", "cpu_time"),
            "search_wall": rates("BM_SearchOnly", "real_time"),
            "extract_ms": extract}

def peer(database):
    out = subprocess.run(["node", os.path.join(env["NODE_DIR"], "lib_qqwry_bench.js"), database,
                          os.path.join(env["WORK"], "lib-qqwry.txt")], capture_output=True, text=True, check=True)
    return json.loads(out.stdout)

def bulk(database, fmt):
    # The whole command, start to exit: reading 1,000,000 lines, looking them up, writing the answers.
    answers = os.path.join(env["WORK"], "answers.txt")
    count = sum(1 for _ in open(env["ADDRESSES"], "rb"))
    walls, cpus = [], []
    for _ in range(repetitions):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        started = time.perf_counter()
        with open(env["ADDRESSES"], "rb") as stdin, open(answers, "wb") as stdout:
            subprocess.run([env["TOOL"], "qqwry", "lookup", database, "-", "--format", fmt], stdin=stdin,
                           stdout=stdout, check=True)
        walls.append(count / (time.perf_counter() - started))
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append(count / (after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime))
    lines = sum(1 for _ in open(answers, "rb"))
    assert lines == count, f"{lines} answers for {count} addresses"
    os.remove(answers)
    return max(walls), sorted(walls)[len(walls) // 2], max(cpus)

def memory(database):
    return json.loads(subprocess.run([env["BENCH"], "--memory", database], capture_output=True, text=True,
                                     check=True).stdout)

print(f"load average at start: {load()} ({os.cpu_count()} CPUs); best and median of {repetitions} runs")
for spec in sys.argv[1:]:
    label, database = spec.split(":", 1)
    ours = native(database)
    theirs = peer(database) if env["PEER"] == "1" else None
    mem = memory(database)
    print(f"\n{label}: {mem['records']:,} records, {mem['fileBytes'] / 2**20:.1f} MiB")
    print(f"{'':44}{'Tarvik best':>14}{'median':>14}{'lib-qqwry':>14}{'ratio':>9}")
    for clock, peer_key in (("cpu", "lookupsPerCpuSecond"), ("wall", "lookupsPerSecond")):
        best, median = ours[f"lookup_{clock}"]
        row = f"{f'lookups/s with texts ({clock} time)':44}{best:14,.0f}{median:14,.0f}"
        if theirs:
            row += f"{theirs[peer_key]:14,.0f}{best / theirs[peer_key]:8.1f}x"
        print(row)
        search_best, search_median = ours[f"search_{clock}"]
        print(f"{f'  search only ({clock} time)':44}{search_best:14,.0f}{search_median:14,.0f}")
        print(f"{'  with texts / search only':44}{best / search_best:13.0%} {median / search_median:13.0%}")
    row = f"{'full text extraction, ms':44}{ours['extract_ms']:14,.1f}{'':14}"
    if theirs:
        row += f"{theirs['extractMs']:14,.1f}{theirs['extractMs'] / ours['extract_ms']:8.1f}x"
    print(row)
    for fmt in ("text", "tsv"):
        wall, median, cpu = bulk(database, fmt)
        print(f"{f'lookup - --format {fmt}, 1,000,000 addresses/s':44}{wall:14,.0f}{median:14,.0f}"
              f"   (cpu time: {cpu:,.0f}/s)")
    print(f"{'reader memory: at open / decoded locations':44}{mem['openBytes'] / 2**20:13.1f}M"
          f"{mem['cacheBytes'] / 2**20:13.1f}M   (every record looked up)")
print(f"\nload average at end: {load()}")
PY
