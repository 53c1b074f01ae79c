// Fuzz target: revision 2-'s serial reader and batcher over a list file.
//
// Fuzz inputs never fill a batch of 65,536 lines, so every line is searched
// by the master's last batch, and a line that ends the run leaves nothing
// searched at all.
#include <stddef.h> /* size_t */
#include <stdint.h> /* uint8_t, uint64_t */
#include <stdio.h>  /* fmemopen, fopen, fclose */

#include <memory>

#include "fuzz_input.h"
#include "r2minus/batcher.h"
#include "reference.h"

using namespace r2minus;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool preset = false;
    static std::unique_ptr<char[]> heap_block;
    if (!preset) {
        init_distance_matrices(distance_matrices);
        heap_block.reset(new char[BATCH_SLOTS * SLOT_SIZE + 64]);
        preset = true;
    }
    fuzz_case run = split_fuzz_input(data, size, MAX_XGRAM_LENGTH, true);
    reference_counts expected = reference_run(run.list, run.xgram, run.limit, MAX_XGRAM_LENGTH, true);
    if (expected.ends_run) {
        expected.dumped = 0;
        expected.hits.clear();
    }

    static batch_run batch;
    batch = batch_run();
    batch.limit = run.limit;
    batch.xgram = run.xgram.c_str();
    batch.xgram_length = static_cast<int32_t>(run.xgram.size());
    batch.list_file_name = "fuzz";
    // glibc refuses a memory stream of no bytes; /dev/null reads as one.
    batch.list_file = run.list.empty() ? fopen("/dev/null", "rb")
                                       : fmemopen(const_cast<char*>(run.list.data()), run.list.size(), "rb");
    batch.list_file_size = run.list.size() + run.missing_bytes;
    char* aligned = heap_block.get() + 64 - reinterpret_cast<uintptr_t>(heap_block.get()) % 64;
    batch.xgram_batch = aligned;
    memory_output output;
    batch.output_file = output.file;

    const bool ended = batch.list_file_size > 0 && scan_into_batches(batch);
    fclose(batch.list_file);
    uint64_t dumped = batch.counts.dumped_xgrams;
    for (const section_data& section : batch.sections) {
        dumped += section.dumped_xgrams;
    }
    expect_reference("scan_into_batches", run, expected, batch.counts.total_xgrams, batch.counts.checked_xgrams, dumped, ended,
                     output.text());
    return 0;
}
