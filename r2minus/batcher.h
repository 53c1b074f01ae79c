// Nearword revision 2- -- the serial reader: finds the lines, applies the
// line rule and the length test, and fills batches for the sections.
#ifndef NEARWORD_R2MINUS_BATCHER_H
#define NEARWORD_R2MINUS_BATCHER_H

#include <stddef.h> /* size_t */
#include <stdint.h> /* int32_t, uint32_t, uint64_t, UINT32_MAX */
#include <string.h> /* memcpy */

#include "batch_run.h"
#include "batch_sections.h" /* search_batch_sections, search_slots */
#include "files.h"          /* read_list_bytes */
#include "line_rule.h"      /* admit_line, find_line_feed */

namespace r2minus {

// What the reader carries from one read to the next: the line that has not
// seen its line feed yet.
struct line_reader {
    // The first LINE_BUFFER_SIZE bytes of that line; the rest never matter.
    char line_buffer[LINE_BUFFER_SIZE];
    // All of its bytes so far. Saturates instead of wrapping, so a line of
    // 4 GiB and more stays a line that is only counted.
    uint32_t line_length;
};

/*! search_last_batch() :
 *  The master's search of the batch_fill slots left at the end of input, over
 *  matrix 15 with section 0's state; its hits count in run.dumped_xgrams.
 *  Needs: no section running. */
inline void search_last_batch(batch_run& run)
{
    search_slots(run, 0, run.batch_fill, distance_matrices[SECTION_COUNT - 1].cells, run.sections[0].state,
                 run.counts.dumped_xgrams);
}

/*! end_line() :
 *  One line feed: counts the line, applies the line rule and the length test
 *  to its byte_count bytes (the first of them at `line`), and gives a line
 *  that passes the next slot. A full batch is searched only now, when one
 *  more line needs a slot, so a batch that is full at the end of input is
 *  still the master's last batch.
 *  @return true when the line ends the run (127 bytes, the last not a
 *          carriage return). */
inline bool end_line(batch_run& run, const char* line, uint64_t byte_count)
{
    // The length test sees the whole line, zero bytes included; the search
    // later sees its slot only up to the first zero byte.
    const int32_t length = admit_line<MATRIX_SIDE>(line, byte_count, run.xgram_length, run.limit, run.counts);
    if (length == LINE_ENDS_RUN) {
        return true;
    }
    if (length == LINE_ONLY_COUNTED) {
        return false;
    }
    if (run.batch_fill == BATCH_SLOTS) {
        search_batch_sections(run);
        run.batch_fill = 0;
    }
    char* slot = run.xgram_batch + run.batch_fill * SLOT_SIZE;
    memcpy(slot, line, static_cast<size_t>(length));
    slot[length] = '\0';
    ++run.batch_fill;
    return false;
}

/*! scan_bytes() :
 *  Takes byte_count bytes of the list file, in file order, as the next bytes
 *  after those taken before through the same reader. A line that lies whole
 *  inside them is used in place; one that began before or goes on after
 *  them is gathered in the reader's line buffer.
 *  @return true when a line ended the run; the bytes after it are not taken. */
inline bool scan_bytes(batch_run& run, line_reader& reader, const char* bytes, size_t byte_count)
{
    const char* const end = bytes + byte_count;
    while (bytes < end) {
        const char* line_feed = find_line_feed(bytes, end);
        if (reader.line_length == 0 && line_feed != nullptr) {
            const char* line = bytes;
            bytes = line_feed + 1;
            if (end_line(run, line, static_cast<uint64_t>(line_feed - line))) {
                return true;
            }
            continue;
        }
        const size_t piece = static_cast<size_t>((line_feed != nullptr ? line_feed : end) - bytes);
        if (reader.line_length < static_cast<uint32_t>(LINE_BUFFER_SIZE)) {
            const size_t room = LINE_BUFFER_SIZE - reader.line_length;
            memcpy(reader.line_buffer + reader.line_length, bytes, piece < room ? piece : room);
        }
        reader.line_length = piece > UINT32_MAX - reader.line_length ? UINT32_MAX
                                                                      : reader.line_length + static_cast<uint32_t>(piece);
        if (line_feed == nullptr) {
            return false;
        }
        bytes = line_feed + 1;
        const uint32_t line_length = reader.line_length;
        reader.line_length = 0;
        if (end_line(run, reader.line_buffer, line_length)) {
            return true;
        }
    }
    return false;
}

/*! scan_into_batches() :
 *  Reads run.list_file_size bytes of run.list_file: blocks of READ_BLOCK_SIZE
 *  while more than a block remains, then one byte per read. Every full batch
 *  goes to the 16 sections; the last batch, when it is not empty, is searched
 *  by the master after all of them. Bytes after the last line feed are
 *  neither counted nor searched.
 *  A read that delivers less than asked (the file shrank) ends the reading
 *  after the bytes it did deliver; a read error prints the read message and
 *  ends the process with status 1 (read_list_bytes).
 *  Needs: run filled (batch_fill and the counters 0 at the first call), the
 *  matrices' borders preset, list_file at its start.
 *  @return true when a line ended the run: nothing after it was read, and
 *          the lines waiting in the batch were not searched. */
inline bool scan_into_batches(batch_run& run)
{
    char read_block[READ_BLOCK_SIZE];
    line_reader reader;
    reader.line_length = 0;
    uint64_t bytes_consumed = 0;
    while (bytes_consumed < run.list_file_size) {
        const size_t request = run.list_file_size - bytes_consumed > READ_BLOCK_SIZE ? READ_BLOCK_SIZE : 1;
        const size_t delivered = read_list_bytes(run.list_file, read_block, request, run.list_file_name);
        if (scan_bytes(run, reader, read_block, delivered)) {
            return true;
        }
        if (delivered < request) {
            break;
        }
        bytes_consumed += delivered;
    }
    if (run.batch_fill > 0) {
        search_last_batch(run);
    }
    return false;
}

} // namespace r2minus

#endif
