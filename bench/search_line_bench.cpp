// Measures the hot path over a real word list: search_line alone on the
// lines that pass the length test, handed over in list order (so prefix reuse
// works as it does in a scan of a sorted list) or shuffled (so it mostly
// cannot); and scan_slice over the list's bytes, which adds finding, counting
// and testing the lines.
//
// Run: nearword-search-line-bench [--benchmark_filter=...]
// The list is $NEARWORD_BENCH_LIST, or american-english-insane when unset. A
// list that is missing, unreadable or empty ends the program with status 1
// before any case runs: timings of nothing would look like results.
#include <errno.h>  /* errno */
#include <stdint.h> /* int32_t, uint64_t */
#include <stdio.h>  /* FILE, fopen, fread, fprintf */
#include <stdlib.h> /* getenv */
#include <string.h> /* strlen, strerror */

#include <algorithm> /* std::shuffle */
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

const char* list_name()
{
    const char* name = getenv("NEARWORD_BENCH_LIST");
    return name != nullptr ? name : "/usr/share/dict/american-english-insane";
}

// The list as read once, with the reason it could not be read (errno), 0
// when it was.
struct word_list {
    std::string bytes;
    int error;
};

/*! read_list() : the whole list file. Plain stdio rather than a stream: a
 *  stream reads a directory as an empty file, where fread reports EISDIR. */
const word_list& read_list()
{
    static const word_list list = [] {
        word_list read{std::string(), 0};
        FILE* file = fopen(list_name(), "rb");
        if (file == nullptr) {
            read.error = errno;
            return read;
        }
        char buffer[1 << 16];
        for (size_t delivered; (delivered = fread(buffer, 1, sizeof buffer, file)) > 0;) {
            read.bytes.append(buffer, delivered);
        }
        if (ferror(file)) {
            read.error = errno != 0 ? errno : EIO;
        }
        fclose(file);
        return read;
    }();
    return list;
}

/*! list_bytes() : the whole list file; main has made sure it is not empty. */
const std::string& list_bytes()
{
    return read_list().bytes;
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
        bench.SkipWithError("no line of the list passes the length test");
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

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const word_list& list = read_list();
    if (list.error != 0) {
        fprintf(stderr, "nearword-search-line-bench: cannot read word list %s: %s\n", list_name(),
                strerror(list.error));
        return 1;
    }
    if (list.bytes.empty()) {
        fprintf(stderr, "nearword-search-line-bench: word list %s is empty\n", list_name());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
