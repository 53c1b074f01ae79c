// Measures the hot path over a real word list: search_line alone on the
// lines that pass the length test, handed over in list order (so prefix reuse
// works as it does in a scan of a sorted list) or shuffled (so it mostly
// cannot); and scan_slice over the list's bytes, which adds finding, counting
// and testing the lines.
//
// Run: nearword-search-line-bench [--benchmark_filter=...]
// The list is $NEARWORD_BENCH_LIST, or american-english-insane when unset.
#include <stdint.h> /* int32_t, uint64_t */
#include <stdio.h>  /* FILE, fopen */
#include <stdlib.h> /* getenv */
#include <string.h> /* strlen */

#include <algorithm> /* std::shuffle */
#include <fstream>   /* std::ifstream */
#include <iterator>  /* std::istreambuf_iterator */
#include <random>    /* std::mt19937 */
#include <sstream>   /* std::istringstream */
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "scan_slice.h"
#include "search.h"

using namespace r2;

namespace {

// Queries of about 4, 9 and 15 bytes, all of them words of the list.
const char* const QUERIES[] = {"bank", "algorithm", "characteristics"};

/*! list_bytes() : the whole list file, read once; empty when unreadable. */
const std::string& list_bytes()
{
    static const std::string bytes = [] {
        const char* name = getenv("NEARWORD_BENCH_LIST");
        std::ifstream list(name != nullptr ? name : "/usr/share/dict/american-english-insane", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(list), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

/*! list_lines() : the list's searchable lines without line feed and
 *  carriage return. */
const std::vector<std::string>& list_lines()
{
    static const std::vector<std::string> lines = [] {
        std::istringstream list(list_bytes());
        std::vector<std::string> read;
        for (std::string line; std::getline(list, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.size() <= static_cast<size_t>(MAX_XGRAM_LENGTH)) {
                read.push_back(line);
            }
        }
        return read;
    }();
    return lines;
}

int32_t distance_matrix[MATRIX_SIDE][MATRIX_SIDE];

/*! bm_search_line() : range(0) picks the query, range(1) is the limit,
 *  range(2) is 1 for the shuffled order. Reports searched lines per second. */
void bm_search_line(benchmark::State& bench)
{
    const char* xgram = QUERIES[bench.range(0)];
    const int32_t xgram_length = static_cast<int32_t>(strlen(xgram));
    const int32_t limit = static_cast<int32_t>(bench.range(1));

    std::vector<std::string> searched;
    for (const std::string& line : list_lines()) {
        if (passes_length_test(static_cast<int32_t>(line.size()), xgram_length, limit)) {
            searched.push_back(line);
        }
    }
    if (searched.empty()) {
        bench.SkipWithError("no word list");
        return;
    }
    if (bench.range(2) == 1) {
        std::shuffle(searched.begin(), searched.end(), std::mt19937(42));
    }

    init_distance_matrix(distance_matrix);
    search_state<MATRIX_SIDE> state;
    reset_search_state(state);
    FILE* output_file = fopen("/dev/null", "wb");
    uint64_t dumped_xgrams = 0;
    for (auto _ : bench) {
        for (const std::string& line : searched) {
            search_line(line.c_str(), static_cast<int32_t>(line.size()), xgram, xgram_length, limit,
                        distance_matrix, state, output_file, dumped_xgrams);
        }
    }
    fclose(output_file);
    benchmark::DoNotOptimize(dumped_xgrams);
    bench.counters["lines"] = benchmark::Counter(static_cast<double>(searched.size()) * bench.iterations(),
                                                 benchmark::Counter::kIsRate);
    bench.SetLabel(std::string(xgram) + (bench.range(2) == 1 ? "/shuffled" : "/sorted"));
}

BENCHMARK(bm_search_line)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"query", "limit", "shuffled"})
    ->Unit(benchmark::kMillisecond);

/*! bm_scan_slice() : range(0) picks the query, range(1) is the limit. The
 *  whole list is one range; reports list lines per second. */
void bm_scan_slice(benchmark::State& bench)
{
    const char* xgram = QUERIES[bench.range(0)];
    const int32_t limit = static_cast<int32_t>(bench.range(1));
    const std::string& bytes = list_bytes();
    if (bytes.empty()) {
        bench.SkipWithError("no word list");
        return;
    }
    init_distance_matrix(distance_matrix);
    line_search_state state;
    FILE* output_file = fopen("/dev/null", "wb");
    xgram_counts counts{};
    std::atomic<bool> run_ended(false);
    for (auto _ : bench) {
        scan_slice(bytes.data(), 0, bytes.size() - 1, xgram, static_cast<int32_t>(strlen(xgram)), limit,
                   distance_matrix, state, output_file, counts, run_ended);
    }
    fclose(output_file);
    benchmark::DoNotOptimize(counts.dumped_xgrams);
    bench.counters["lines"] = benchmark::Counter(static_cast<double>(counts.total_xgrams), benchmark::Counter::kIsRate);
    bench.SetLabel(xgram);
}

BENCHMARK(bm_scan_slice)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})
    ->ArgNames({"query", "limit"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
