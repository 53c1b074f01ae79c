// Fuzz target: revision 1+++'s streaming reader and search over a list file.
#include <stddef.h> /* size_t */
#include <stdint.h> /* int32_t, uint8_t */
#include <stdio.h>  /* fmemopen, fopen, fclose */

#include "fuzz_input.h"
#include "r1/scan_stream.h"
#include "reference.h"

using namespace r1;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int32_t distance_matrix[MATRIX_SIDE][MATRIX_SIDE];
    static const bool preset = (init_distance_matrix(distance_matrix), true);
    (void)preset;
    const fuzz_case run = split_fuzz_input(data, size, MAX_XGRAM_LENGTH, true);
    const reference_counts expected = reference_run(run.list, run.xgram, run.limit, MAX_XGRAM_LENGTH, false);

    // glibc refuses a memory stream of no bytes; /dev/null reads as one.
    FILE* list_file = run.list.empty() ? fopen("/dev/null", "rb")
                                       : fmemopen(const_cast<char*>(run.list.data()), run.list.size(), "rb");
    memory_output output;
    static stream_run stream;
    start_stream_run(stream, run.limit, run.xgram.c_str(), static_cast<int32_t>(run.xgram.size()), "fuzz",
                     list_file, run.list.size() + run.missing_bytes, output.file);
    const bool ended = scan_stream(stream, distance_matrix);
    fclose(list_file);
    expect_reference("scan_stream", run, expected, stream.counts.total_xgrams, stream.counts.checked_xgrams,
                     stream.counts.dumped_xgrams, ended, output.text());
    return 0;
}
