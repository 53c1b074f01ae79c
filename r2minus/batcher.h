// Nearword revision 2- -- the serial reader: finds the lines, applies the
// line rule and the length test, and fills batches for the sections.
#ifndef NEARWORD_R2MINUS_BATCHER_H
#define NEARWORD_R2MINUS_BATCHER_H

#include <stddef.h> /* size_t */
#include <stdint.h> /* int32_t, uint64_t */
#include <string.h> /* memcpy */

#include "batch_run.h"
#include "batch_sections.h" /* search_batch_sections, search_slots */
#include "line_reader.h"    /* read_lines */
#include "line_rule.h"      /* admit_line */

namespace r2minus {

/*! search_last_batch() :
 *  The master's search of the batch_fill slots left at the end of input, over
 *  matrix 15 with section 0's state; its hits count in run.counts.dumped_xgrams.
 *  Needs: no section running. */
inline void search_last_batch(batch_run& run)
{
    search_slots(run, 0, run.batch_fill, distance_matrices[SECTION_COUNT - 1].cells, run.sections[0].state,
                 run.counts.dumped_xgrams);
}

/*! end_line() :
 *  The reader's step for one line feed: counts the line, applies the line
 *  rule and the length test to its byte_count bytes (the first of them at
 *  `line`), and gives a line that passes the next slot. A full batch is
 *  searched only now, when one more line needs a slot, so a batch that is
 *  full at the end of input is still the master's last batch.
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

/*! scan_into_batches() :
 *  Reads run.list_file_size bytes of run.list_file: blocks of 32 KiB while
 *  more than a block remains, then one byte per read. Every full batch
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
    char read_block[LINE_READER_BLOCK_SIZE];
    if (read_lines<LINE_BUFFER_SIZE>(run.list_file, run.list_file_size, run.list_file_name, read_block, run)) {
        return true;
    }
    if (run.batch_fill > 0) {
        search_last_batch(run);
    }
    return false;
}

} // namespace r2minus

#endif
