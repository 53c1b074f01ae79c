// Fuzz target: revision 2-'s serial reader and batcher over a list file.
//
// Fuzz inputs never fill a batch of 65,536 lines, so every line is searched
// by the master's last batch, and a line that ends the run leaves nothing
// searched at all.
#include <stddef.h> /* size_t */
#include <stdint.h> /* uint8_t */

#include "fuzz_input.h"
#include "reference.h"
#include "scan_r2minus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz_case run = split_fuzz_input(data, size, r2minus::MAX_XGRAM_LENGTH, true);
    reference_counts expected = reference_run(run.list, run.xgram, run.limit, r2minus::MAX_XGRAM_LENGTH, true);
    if (expected.ends_run) {
        expected.dumped = 0;
        expected.hits.clear();
    }
    expect_reference("scan_into_batches", run, expected,
                     scan_list_r2minus(run.list, run.xgram, run.limit, run.missing_bytes));
    return 0;
}
