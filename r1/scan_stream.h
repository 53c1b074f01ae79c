// Nearword revision 1+++ -- the streaming reader's step for each line.
//
// One pass over the list file on one thread: each line is searched as soon as
// its line feed arrives, with one search state for the whole file.
#ifndef NEARWORD_R1_SCAN_STREAM_H
#define NEARWORD_R1_SCAN_STREAM_H

#include <stddef.h> /* size_t */
#include <stdint.h> /* int32_t, uint64_t */
#include <stdio.h>  /* FILE, fflush */

#include "line_reader.h" /* read_lines, LINE_READER_BLOCK_SIZE */
#include "line_rule.h"   /* admit_line, xgram_counts */
#include "search.h"      /* search_state, reset_search_state, search_line */

namespace r1 {

// Revision 1+++'s sizes: x-grams of up to 128 bytes.
constexpr int MAX_XGRAM_LENGTH = 128;
constexpr int MATRIX_SIDE = MAX_XGRAM_LENGTH + 1;
// The longest x-gram, one carriage return and a terminator.
constexpr int LINE_BUFFER_SIZE = MAX_XGRAM_LENGTH + 2;
using line_search_state = search_state<MATRIX_SIDE>;
static_assert(sizeof(line_search_state::previous_line) == LINE_BUFFER_SIZE, "previous_line holds one line");

// Everything one run reads and writes but the matrix.
struct stream_run {
    int32_t limit;
    const char* xgram; // the argument itself, not copied
    int32_t xgram_length;
    const char* list_file_name; // for the read message
    FILE* list_file;
    FILE* output_file;
    uint64_t list_file_size; // the reader takes no more than this
    line_search_state state; // carried from line to line for the whole run
    xgram_counts counts;
    char read_block[LINE_READER_BLOCK_SIZE];
};

/*! start_stream_run() :
 *  Gives every field of `run` its value before the scan: the arguments as
 *  given, an empty previous line, all counters 0. The caller keeps `xgram`
 *  alive and has checked xgram_length <= MAX_XGRAM_LENGTH. */
inline void start_stream_run(stream_run& run, int32_t limit, const char* xgram, int32_t xgram_length,
                             const char* list_file_name, FILE* list_file, uint64_t list_file_size,
                             FILE* output_file)
{
    run.limit = limit;
    run.xgram = xgram;
    run.xgram_length = xgram_length;
    run.list_file_name = list_file_name;
    run.list_file = list_file;
    run.output_file = output_file;
    run.list_file_size = list_file_size;
    reset_search_state(run.state);
    run.counts = xgram_counts{};
}

// What the reader hands each line to: the run and its one matrix.
struct stream_search {
    stream_run& run;
    int32_t (&distance_matrix)[MATRIX_SIDE][MATRIX_SIDE];
};

// The output is flushed whenever the hit count's low eight bits are all ones,
// so a watcher of Nearword.txt sees hits arrive in steps of 256.
constexpr uint64_t FLUSH_MASK = 255;

/*! end_line() :
 *  The reader's step for one line feed, whose `byte_count` bytes before it
 *  stand at `line` (in place in read_block, or the first LINE_BUFFER_SIZE of
 *  them in the reader's line buffer): counts the line, applies the line rule
 *  and the length test, and searches it where it stands; after hit 255 and
 *  every 256 hits from then on the output is flushed.
 *  @return true for the line that ends the run (129 bytes, the last not a
 *          carriage return); its counts stand, nothing of it is searched. */
inline bool end_line(stream_search& search, const char* line, uint64_t byte_count)
{
    stream_run& run = search.run;
    const int32_t length = admit_line<MATRIX_SIDE>(line, byte_count, run.xgram_length, run.limit, run.counts);
    if (length == LINE_ENDS_RUN) {
        return true;
    }
    if (length == LINE_ONLY_COUNTED) {
        return false;
    }
    // search_line reads only the line's own bytes, so no copy is needed.
    if (search_line(line, length, run.xgram, run.xgram_length, run.limit, search.distance_matrix, run.state,
                    run.output_file, run.counts.dumped_xgrams) &&
        (run.counts.dumped_xgrams & FLUSH_MASK) == FLUSH_MASK) {
        fflush(run.output_file);
    }
    return false;
}

/*! scan_stream() :
 *  Reads list_file_size bytes of list_file in file order (32 KiB blocks while
 *  more than a block remains, then one byte per read), finds the lines and
 *  searches those that pass, with distance_matrix (borders preset) and the
 *  run's one search state. Bytes after the last line feed are taken but
 *  neither counted nor searched. A file that delivers fewer bytes than its
 *  size ends the reading there; a read error prints the read message and ends
 *  the process with status 1.
 *  @return true when it stopped at the line that ends the run; the caller
 *          prints the message and ends the run. Nothing after that line is
 *          read. */
inline bool scan_stream(stream_run& run, int32_t (&distance_matrix)[MATRIX_SIDE][MATRIX_SIDE])
{
    stream_search search{run, distance_matrix};
    return read_lines<LINE_BUFFER_SIZE>(run.list_file, run.list_file_size, run.list_file_name, run.read_block,
                                        search);
}

} // namespace r1

#endif
