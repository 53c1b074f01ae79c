// Fuzz target: revision 2's scan_slice over one range that is the whole list.
//
// The range sits in a heap buffer of exactly its size, so a read past its
// last byte is caught by AddressSanitizer. The section's state lives across
// inputs, as it does from block to block.
#include <stddef.h> /* size_t */
#include <stdint.h> /* uint8_t */

#include "fuzz_input.h"
#include "reference.h"
#include "scan_r2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static r2_section section;
    const fuzz_case run = split_fuzz_input(data, size, r2::MAX_XGRAM_LENGTH, false);
    const reference_counts expected = reference_run(run.list, run.xgram, run.limit, r2::MAX_XGRAM_LENGTH, false);
    const r2_scan_result result = scan_list_r2(section, run.list, run.xgram, run.limit);
    if (result.ended_run != result.flag_raised) {
        fuzz_fail("scan_slice's result disagrees with the run_ended flag");
    }
    if (!result.list_unchanged) {
        fuzz_fail("scan_slice changed the bytes it scanned");
    }
    expect_reference("scan_slice", run, expected, result);
    return 0;
}
