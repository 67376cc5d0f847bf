// Lookups of random addresses and the full text extraction on an IP location database mapped from a file, as
// the network window maps "qqwry.dat". TARVIK_QQWRY_BENCH_FILE names the file (a generated 400,000-range
// database is written to the temporary folder when it is not set). Helpers for compare.sh:
//   qqwry_bench --generate <file>             writes the generated database
//   qqwry_bench --addresses <count> <file>    writes random dotted addresses, one a line
//   qqwry_bench --memory <file>               the heap the reader holds after looking up every record
#include "common/file_io.h"
#include "generated_database.h"
#include "tools/network/TQQWry.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

std::filesystem::path DatabasePath() {
    const char* named = std::getenv("TARVIK_QQWRY_BENCH_FILE");
    std::filesystem::path path =
        named != nullptr ? named : std::filesystem::temp_directory_path() / "tarvik-bench-qqwry.dat";
    if (!std::filesystem::exists(path))
        tarvik::WriteFileBytes(path, tarvik::network::BuildQQWry(tarvik::bench::GeneratedRanges()));
    return path;
}

tarvik::network::TQQWry& Database() {
    static tarvik::network::TQQWry database(DatabasePath());
    return database;
}

std::vector<std::string> RandomAddresses(std::size_t count, std::uint32_t seed = 7) {
    std::mt19937 random(seed);
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < count; ++i)
        addresses.push_back(tarvik::network::IPText(static_cast<std::uint32_t>(random())));
    return addresses;
}

// What the network window does per remote address: dotted text to record number to the string-list items.
void BM_LookupRandomAddress(benchmark::State& state) {
    auto& database = Database();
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

// The search alone, without the texts.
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

int WriteAddresses(const char* count, const char* path) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& address : RandomAddresses(std::strtoull(count, nullptr, 10), 11))
        out << address << '\n';
    return out ? 0 : 1;
}

// The reader's own heap once every record has been looked up with its texts (the most it can hold), beside
// the heap it holds right after opening (the bucket table of the search).
int PrintMemory(const char* path) {
    const auto heap = [] {
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const auto before = heap();
    tarvik::network::TQQWry database(path);
    const auto opened = heap();
    std::vector<std::string> items;
    for (std::uint64_t id = 1; id <= database.GetIPDataNum(); ++id)
        database.GetIPDataByIPRecordID(id, items);
    const auto full = heap();
    std::printf("{\"records\": %llu, \"fileBytes\": %llu, \"openBytes\": %zu, \"cacheBytes\": %zu}\n",
                static_cast<unsigned long long>(database.GetIPDataNum()),
                static_cast<unsigned long long>(database.GetQQWryFileSize()), opened - before, full - opened);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        tarvik::WriteFileBytes(argv[2], tarvik::network::BuildQQWry(tarvik::bench::GeneratedRanges()));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--addresses") == 0)
        return WriteAddresses(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--memory") == 0)
        return PrintMemory(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
