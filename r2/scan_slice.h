// Nearword revision 2 -- the line scanner over one byte range of a block.
#ifndef NEARWORD_R2_SCAN_SLICE_H
#define NEARWORD_R2_SCAN_SLICE_H

#include <atomic>   /* std::atomic */
#include <stdint.h> /* uint64_t */

#include "line_rule.h" /* admit_line, xgram_counts */
#include "search.h"    /* search_line, shared_search_sizes */

namespace r2 {

// Revision 2's sizes: MAX_XGRAM_LENGTH (126), MATRIX_SIDE, LINE_BUFFER_SIZE.
using namespace shared_search_sizes;

using line_search_state = search_state<MATRIX_SIDE>;

/*! scan_slice() :
 *  Finds, counts, tests and searches the lines of read_block[first .. last]
 *  (both included) in order; bytes after the range's last line feed are
 *  dropped uncounted. The search state is reset first, so no prefix reuse
 *  crosses from one range to the next.
 *  A line that ends the run (127 bytes, the last not a carriage return) raises
 *  run_ended; a range whose scan sees run_ended raised, by this or another
 *  section, stops at its next line. Only the caller ends the process, so that
 *  no thread calls exit while others still write.
 *  Hits reach output_file in pieces of whole lines, all of them written by
 *  the time the scan returns.
 *  @return true when this range met the line that ends the run. */
inline bool scan_slice(const char* read_block, uint64_t first, uint64_t last, const char* xgram,
                       int32_t xgram_length, int32_t limit, int32_t (&distance_matrix)[MATRIX_SIDE][MATRIX_SIDE],
                       line_search_state& state, FILE* output_file, xgram_counts& counts,
                       std::atomic<bool>& run_ended)
{
    reset_search_state(state);
    if (first > last) {
        return false;
    }
    hit_buffer hits;
    hits.output_file = output_file;
    hits.used = 0;
    // Local, so that they can live in registers; added to the caller's once.
    xgram_counts slice_counts{};
    bool met_end = false;
    const char* line = read_block + first;
    const char* const end = read_block + last + 1;
    while (line < end) {
        const char* line_feed = find_line_feed(line, end);
        if (line_feed == nullptr || run_ended.load(std::memory_order_relaxed)) {
            break;
        }
        const int32_t length = admit_line<MATRIX_SIDE>(line, static_cast<uint64_t>(line_feed - line),
                                                       xgram_length, limit, slice_counts);
        if (length == LINE_ENDS_RUN) {
            run_ended.store(true, std::memory_order_relaxed);
            met_end = true;
            break;
        }
        if (length != LINE_ONLY_COUNTED) {
            // Searched where it stands: search_line reads only the line's
            // own bytes, so no copy and no terminator are needed.
            search_line(line, length, xgram, xgram_length, limit, distance_matrix, state, &hits,
                        slice_counts.dumped_xgrams);
        }
        line = line_feed + 1;
    }
    flush_hits(hits);
    counts += slice_counts;
    return met_end;
}

} // namespace r2

#endif
