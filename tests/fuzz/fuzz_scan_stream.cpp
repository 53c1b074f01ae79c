// Fuzz target: revision 1+++'s streaming reader and search over a list file.
#include <stddef.h> /* size_t */
#include <stdint.h> /* uint8_t */

#include "fuzz_input.h"
#include "reference.h"
#include "scan_r1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz_case run = split_fuzz_input(data, size, r1::MAX_XGRAM_LENGTH, true);
    const reference_counts expected = reference_run(run.list, run.xgram, run.limit, r1::MAX_XGRAM_LENGTH, false);
    expect_reference("scan_stream", run, expected, scan_list_r1(run.list, run.xgram, run.limit, run.missing_bytes));
    return 0;
}
