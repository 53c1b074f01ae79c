// Fuzz target: search_line over a sequence of lines, in both matrix sizes.
//
// The lines reach it as a scanner hands them over (line rule, length test,
// a copy with its terminator), through one matrix and one state that live
// across inputs, so stale rows from earlier inputs are there to be misread.
#include <stddef.h> /* size_t */
#include <stdint.h> /* int32_t, uint8_t, uint64_t */
#include <string.h> /* memcpy */

#include <string>

#include "fuzz_input.h"
#include "reference.h"
#include "search.h"

namespace {

/*! check_side() : scans the fuzz case's list with MATRIX_SIDE's line rule and
 *  search, and holds the result against the reference. */
template <int MATRIX_SIDE>
void check_side(const uint8_t* data, size_t size, const char* scanner)
{
    static int32_t distance_matrix[MATRIX_SIDE][MATRIX_SIDE];
    static search_state<MATRIX_SIDE> state;
    static const bool preset = (init_distance_matrix(distance_matrix), true);
    (void)preset;
    const fuzz_case run = split_fuzz_input(data, size, MATRIX_SIDE - 1, false);
    const reference_counts expected = reference_run(run.list, run.xgram, run.limit, MATRIX_SIDE - 1, false);

    reset_search_state(state);
    memory_output output;
    uint64_t total = 0;
    uint64_t checked = 0;
    uint64_t dumped = 0;
    bool ended = false;
    char line_buffer[MATRIX_SIDE + 1];
    const int32_t xgram_length = static_cast<int32_t>(run.xgram.size());
    size_t start = 0;
    for (size_t line_feed; (line_feed = run.list.find('\n', start)) != std::string::npos; start = line_feed + 1) {
        ++total;
        const char* line = run.list.data() + start;
        const int32_t length = xgram_length_of_line<MATRIX_SIDE>(line, line_feed - start);
        if (length == LINE_ENDS_RUN) {
            ended = true;
            break;
        }
        if (length == LINE_ONLY_COUNTED || !passes_length_test(length, xgram_length, run.limit)) {
            continue;
        }
        ++checked;
        memcpy(line_buffer, line, static_cast<size_t>(length));
        line_buffer[length] = '\0';
        const uint64_t dumped_before = dumped;
        const bool hit = search_line(line_buffer, length, run.xgram.c_str(), xgram_length, run.limit,
                                     distance_matrix, state, output.stream, dumped);
        if (hit != (dumped == dumped_before + 1)) {
            fuzz_fail("search_line's result disagrees with its count of hits");
        }
    }
    expect_reference(scanner, run, expected, total, checked, dumped, ended, output.text());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    check_side<127>(data, size, "search_line<127>");
    check_side<129>(data, size, "search_line<129>");
    return 0;
}
