// Nearword revision 1+++ -- reads the list file as a stream and searches each
// line as soon as its line feed arrives, on one thread.
#include <stdint.h> /* int32_t, int64_t, uint64_t */
#include <stdio.h>  /* printf */
#include <stdlib.h> /* exit */
#include <time.h>   /* time */

#include "command_line.h"
#include "files.h"
#include "number_text.h"
#include "scan_stream.h"
#include "search.h"
#include "statistics.h"
#include "texts.h"

int main(int argc, char** argv)
{
    using namespace r1;
    static int32_t distance_matrix[MATRIX_SIDE][MATRIX_SIDE];
    // In main's own storage: the 32 KiB read block included, nothing of a
    // run is allocated.
    stream_run run;

    print_banner("revision 1+++", "2013-Jan-21");
    if (argc != 4) {
        print_short_usage(MAX_XGRAM_LENGTH);
        exit_after_standard_output();
    }
    const int64_t start_time = static_cast<int64_t>(time(nullptr));

    const int32_t limit = limit_from_text(argv[1]);
    int32_t xgram_length = 0;
    if (!accept_xgram(argv[2], MAX_XGRAM_LENGTH, xgram_length)) {
        return 1;
    }
    init_distance_matrix(distance_matrix);

    uint64_t list_file_size = 0;
    FILE* list_file = nullptr;
    FILE* output_file = nullptr;
    if (!open_run_files(argv[3], list_file, list_file_size, output_file)) {
        return 1;
    }
    start_stream_run(run, limit, argv[2], xgram_length, argv[3], list_file, list_file_size,
                     output_file);

    if (scan_stream(run, distance_matrix)) {
        // exit flushes Nearword.txt, so every hit before this line is kept.
        printf(XGRAM_EXCEEDING_TEXT);
        exit(1);
    }

    close_run_files(run.list_file, run.output_file);
    int64_t end_time = static_cast<int64_t>(time(nullptr));
    // Whole seconds: a run that ends in its first second divides by 1.
    if (end_time <= start_time) {
        end_time = start_time + 1;
    }

    print_totals(run.counts.total_xgrams, run.counts.checked_xgrams, run.counts.dumped_xgrams);
    char number_text[NUMBER_TEXT_SIZE];
    printf("Nearword: Performance: %s xgrams/s\n",
           u64_to_grouped_text(run.counts.total_xgrams / static_cast<uint64_t>(end_time - start_time), number_text, 10));
    exit_after_standard_output();
}
