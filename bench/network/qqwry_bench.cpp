// Lookups of random addresses and the full text extraction on a generated 400,000-range database, mapped
// from a file as the network window maps "qqwry.dat". `qqwry_bench --generate <file>` only writes the file
// (for the comparison script); otherwise TARVIK_QQWRY_BENCH_FILE names the file to use (generated if absent).
#include "common/file_io.h"
#include "generated_database.h"
#include "tools/network/TQQWry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

std::filesystem::path DatabasePath() {
    const char* named = std::getenv("TARVIK_QQWRY_BENCH_FILE");
    std::filesystem::path path =
        named != nullptr ? named : std::filesystem::temp_directory_path() / "tarvik-bench-qqwry.dat";
    if (!std::filesystem::exists(path))
        tarvik::WriteFileBytes(path, tarvik::network::BuildQQWry(tarvik::bench::GeneratedRanges()));
    return path;
}

const tarvik::network::TQQWry& Database() {
    static const tarvik::network::TQQWry database(DatabasePath());
    return database;
}

std::vector<std::string> RandomAddresses(std::size_t count) {
    std::mt19937 random(7);
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < count; ++i)
        addresses.push_back(tarvik::network::IPText(static_cast<std::uint32_t>(random())));
    return addresses;
}

// What the network window does per remote address: dotted text to record number to country and area.
void BM_LookupRandomAddress(benchmark::State& state) {
    const auto& database = Database();
    const auto addresses = RandomAddresses(1 << 16);
    std::vector<std::string> items;
    std::size_t i = 0;
    for (auto _ : state) {
        database.GetIPDataByIPRecordID(database.GetIPDataID(addresses[i++ & 0xFFFF]), items);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupRandomAddress);

// The search alone, without building the texts.
void BM_SearchOnly(benchmark::State& state) {
    const auto& database = Database();
    const auto addresses = RandomAddresses(1 << 16);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(database.GetIPDataID(addresses[i++ & 0xFFFF]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SearchOnly);

void BM_ExtractToTextFile(benchmark::State& state) {
    const auto& database = Database();
    const auto text = std::filesystem::temp_directory_path() / "tarvik-bench-qqwry.txt";
    for (auto _ : state)
        benchmark::DoNotOptimize(database.ExtractIPDataToTxtFile(text));
    state.counters["records"] = static_cast<double>(database.GetIPDataNum());
    std::filesystem::remove(text);
}
BENCHMARK(BM_ExtractToTextFile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        tarvik::WriteFileBytes(argv[2], tarvik::network::BuildQQWry(tarvik::bench::GeneratedRanges()));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
