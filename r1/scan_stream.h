// Nearword revision 1+++ -- the streaming reader and line scanner.
//
// One pass over the list file on one thread: each line is searched as soon as
// its line feed arrives, with one search state for the whole file.
#ifndef NEARWORD_R1_SCAN_STREAM_H
#define NEARWORD_R1_SCAN_STREAM_H

#include <stddef.h> /* size_t */
#include <stdint.h> /* int32_t, uint32_t, uint64_t, UINT32_MAX */
#include <stdio.h>  /* FILE, fflush */
#include <string.h> /* memcpy, memset */

#include "files.h"     /* read_list_bytes */
#include "line_rule.h" /* admit_line, find_line_feed, xgram_counts */
#include "search.h"    /* search_state, search_line */

namespace r1 {

// Revision 1+++'s sizes: x-grams of up to 128 bytes.
constexpr int MAX_XGRAM_LENGTH = 128;
constexpr int MATRIX_SIDE = MAX_XGRAM_LENGTH + 1;
// The longest x-gram, one carriage return and a terminator.
constexpr int LINE_BUFFER_SIZE = MAX_XGRAM_LENGTH + 2;
// Big enough that the stream's own buffer is bypassed, small enough to stay
// in the first-level cache while its lines are scanned.
constexpr uint64_t READ_BLOCK_SIZE = 32768;
// The output is flushed whenever the hit count's low eight bits are all ones,
// so a watcher of Nearword.txt sees hits arrive in steps of 256.
constexpr uint64_t FLUSH_MASK = 255;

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
    line_search_state state;   // carried from line to line for the whole run
    uint64_t bytes_consumed;
    // Index in read_block of the byte taken last; -1 while no block is pending.
    int32_t block_index;
    // Bytes since the last line feed, all of them; saturates rather than
    // wraps, so a line of 4 GiB and a few bytes is never taken for a short one.
    uint32_t line_length;
    char current_byte;
    char line_buffer[LINE_BUFFER_SIZE];
    xgram_counts counts;
    char read_block[READ_BLOCK_SIZE];
};

/*! start_stream_run() :
 *  Gives every field of `run` its value before the scan: the arguments as
 *  given, an empty previous line, no block pending, all counters 0. The
 *  caller keeps `xgram` alive and has checked xgram_length <= MAX_XGRAM_LENGTH. */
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
    memset(run.state.previous_line, 0, sizeof run.state.previous_line);
    // Any value does while previous_line is empty: the first line's common
    // prefix is 0, so it starts at row 1.
    run.state.valid_row_limit = MATRIX_SIDE;
    run.bytes_consumed = 0;
    run.block_index = -1;
    run.line_length = 0;
    run.counts = xgram_counts{};
}

/*! append_to_line() :
 *  Counts `count` bytes (no line feed among them) into the current line and
 *  keeps those that still fit line_buffer. */
inline void append_to_line(stream_run& run, const char* bytes, size_t count)
{
    if (run.line_length < static_cast<uint32_t>(LINE_BUFFER_SIZE)) {
        const size_t room = LINE_BUFFER_SIZE - run.line_length;
        memcpy(run.line_buffer + run.line_length, bytes, count < room ? count : room);
    }
    run.line_length = count > UINT32_MAX - run.line_length ? UINT32_MAX : run.line_length + static_cast<uint32_t>(count);
}

/*! end_line() :
 *  The line feed of the current line, whose `byte_count` bytes before the
 *  line feed stand at `line` (in line_buffer, or in place in read_block when
 *  the whole line lies there; only the first LINE_BUFFER_SIZE need be
 *  present): counts it, applies the line rule and the length test, and
 *  searches it; after hit 255 and every 256 hits from then on the output is
 *  flushed.
 *  @return true for the line that ends the run (129 bytes, the last not a
 *          carriage return); its counts stand, nothing of it is searched. */
inline bool end_line(stream_run& run, int32_t (&distance_matrix)[MATRIX_SIDE][MATRIX_SIDE], const char* line,
                     uint64_t byte_count)
{
    run.line_length = 0;
    const int32_t length = admit_line<MATRIX_SIDE>(line, byte_count, run.xgram_length, run.limit, run.counts);
    if (length == LINE_ENDS_RUN) {
        return true;
    }
    if (length == LINE_ONLY_COUNTED) {
        return false;
    }
    // Only lines that pass are copied: most lines of a word list fail.
    if (line != run.line_buffer) {
        memcpy(run.line_buffer, line, static_cast<size_t>(length));
    }
    run.line_buffer[length] = '\0';
    if (search_line(run.line_buffer, length, run.xgram, run.xgram_length, run.limit, distance_matrix, run.state,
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
    while (run.bytes_consumed < run.list_file_size) {
        if (run.bytes_consumed + READ_BLOCK_SIZE < run.list_file_size) {
            const size_t delivered =
                read_list_bytes(run.list_file, run.read_block, READ_BLOCK_SIZE, run.list_file_name);
            if (delivered > 0) {
                run.block_index = -1;
                // One line, or the block's last piece of one, per step.
                do {
                    const size_t from = static_cast<size_t>(run.block_index + 1);
                    const char* piece = run.read_block + from;
                    const char* line_feed = find_line_feed(piece, run.read_block + delivered);
                    const size_t last = line_feed != nullptr ? static_cast<size_t>(line_feed - run.read_block)
                                                             : delivered - 1;
                    const size_t piece_size = (line_feed != nullptr ? last : last + 1) - from;
                    run.bytes_consumed += last + 1 - from;
                    run.block_index = last + 1 == delivered ? -1 : static_cast<int32_t>(last);
                    if (line_feed == nullptr) {
                        append_to_line(run, piece, piece_size);
                    } else if (run.line_length == 0) {
                        if (end_line(run, distance_matrix, piece, piece_size)) {
                            return true;
                        }
                    } else {
                        // The line began in an earlier block.
                        append_to_line(run, piece, piece_size);
                        if (end_line(run, distance_matrix, run.line_buffer, run.line_length)) {
                            return true;
                        }
                    }
                } while (run.block_index != -1);
            }
            if (delivered < READ_BLOCK_SIZE) {
                return false; // the file shrank: nothing more to rely on
            }
        } else {
            if (read_list_bytes(run.list_file, &run.current_byte, 1, run.list_file_name) == 0) {
                return false;
            }
            ++run.bytes_consumed;
            if (run.current_byte != '\n') {
                append_to_line(run, &run.current_byte, 1);
            } else if (end_line(run, distance_matrix, run.line_buffer, run.line_length)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace r1

#endif
