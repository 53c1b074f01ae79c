// Nearword revision 2- -- one thread reads and parses the list, 16 sections
// search each full batch of 65,536 lines.
//
// Built twice from this file: with OpenMP the sections of a batch run in
// parallel, without it they run in order 0 to 15 on the master thread.
#include <stdint.h> /* int32_t, uint64_t */
#include <stdio.h>  /* printf */

#include "batch_run.h"
#include "batcher.h"
#include "command_line.h"
#include "files.h"
#include "run_clock.h"
#include "startup.h"
#include "statistics.h"
#include "texts.h"

static_assert(r2minus::BATCH_SLOTS * r2minus::SLOT_SIZE == HEAP_BLOCK_PAYLOAD, "a batch fills the heap block");

int main(int argc, char** argv)
{
    using namespace r2minus;
    // Static: the sections' state is too large for a comfortable stack frame,
    // and zero-initialised counters come with it.
    static batch_run run;

    print_banner("revision 2-", "2013-Jan-25");
    if (argc != 4) {
        print_short_usage(MAX_XGRAM_LENGTH);
        exit_after_standard_output();
    }
    const int32_t clock_start = wait_for_next_second();

    run.limit = limit_from_text(argv[1]);
    run.xgram = argv[2];
    if (!accept_xgram(argv[2], MAX_XGRAM_LENGTH, run.xgram_length)) {
        return 1;
    }

    print_thread_lines();
    run.xgram_batch = allocate_heap_block();
    if (run.xgram_batch == nullptr) {
        return 1;
    }
    init_distance_matrices(distance_matrices);

    run.list_file_name = argv[3];
    if (!open_run_files(argv[3], run.list_file, run.list_file_size, run.output_file)) {
        return 1;
    }
    use_large_output_buffer(run.output_file);

    // Neither file is closed after a line that ends the run: the process
    // exit still writes out the hits of the batches searched before it.
    if (run.list_file_size > 0 && scan_into_batches(run)) {
        printf(XGRAM_EXCEEDING_TEXT);
        return 1;
    }

    close_run_files(run.list_file, run.output_file);
    const int32_t clock_end = run_clock();

    uint64_t dumped = run.counts.dumped_xgrams;
    for (const section_data& section : run.sections) {
        dumped += section.dumped_xgrams;
    }
    print_totals(run.counts.total_xgrams, run.counts.checked_xgrams, dumped);
    print_clock_performance(run.list_file_size, run.counts.total_xgrams, clock_start, clock_end);
    exit_after_standard_output();
}
