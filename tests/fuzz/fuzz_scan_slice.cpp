// Fuzz target: revision 2's scan_slice over one range that is the whole list.
//
// The range sits in a heap buffer of exactly its size, so a read past its
// last byte is caught by AddressSanitizer.
#include <stddef.h> /* size_t */
#include <stdint.h> /* int32_t, uint8_t, uint64_t */
#include <string.h> /* memcpy */

#include <atomic>
#include <memory>

#include "fuzz_input.h"
#include "r2/scan_slice.h"
#include "reference.h"

using namespace r2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int32_t distance_matrix[MATRIX_SIDE][MATRIX_SIDE];
    static line_search_state state;
    static const bool preset = (init_distance_matrix(distance_matrix), true);
    (void)preset;
    const fuzz_case run = split_fuzz_input(data, size, MAX_XGRAM_LENGTH, false);
    const reference_counts expected = reference_run(run.list, run.xgram, run.limit, MAX_XGRAM_LENGTH, false);

    // An empty range is first = 1, last = 0 over a buffer of one byte.
    const size_t buffer_size = run.list.empty() ? 1 : run.list.size();
    std::unique_ptr<char[]> read_block(new char[buffer_size]);
    memcpy(read_block.get(), run.list.data(), run.list.size());
    const uint64_t first = run.list.empty() ? 1 : 0;
    const uint64_t last = run.list.empty() ? 0 : run.list.size() - 1;

    memory_output output;
    xgram_counts counts{};
    std::atomic<bool> run_ended(false);
    const bool ended = scan_slice(read_block.get(), first, last, run.xgram.c_str(),
                                  static_cast<int32_t>(run.xgram.size()), run.limit, distance_matrix, state,
                                  output.file, counts, run_ended);
    if (ended != run_ended.load()) {
        fuzz_fail("scan_slice's result disagrees with the run_ended flag");
    }
    expect_reference("scan_slice", run, expected, counts.total_xgrams, counts.checked_xgrams, counts.dumped_xgrams, ended, output.text());
    return 0;
}
