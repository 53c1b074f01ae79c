// Nearword revision 2- -- its sizes and the run record that its reader and
// its sections share.
#ifndef NEARWORD_R2MINUS_BATCH_RUN_H
#define NEARWORD_R2MINUS_BATCH_RUN_H

#include <stdint.h> /* int32_t, uint64_t */
#include <stdio.h>  /* FILE */

#include "line_rule.h" /* xgram_counts */
#include "search.h"    /* search_state, aligned_distance_matrix, shared_search_sizes */

namespace r2minus {

// Revision 2-'s sizes, those of revision 2: MAX_XGRAM_LENGTH (126),
// MATRIX_SIDE, LINE_BUFFER_SIZE.
using namespace shared_search_sizes;

// Sections per full batch, each with its share of the slots, a distance
// matrix and a hit counter of its own.
constexpr int SECTION_COUNT = 16;

// A batch fills the 8 MiB heap block: 65,536 slots of 128 bytes, each a line
// that passed the length test with its terminator (127 bytes at most). Only
// the reader writes the slots, before the sections start; each section then
// reads its own 4,096 of them.
constexpr uint64_t BATCH_SLOTS = 65536;
constexpr uint64_t SLOT_SIZE = 128;
constexpr uint64_t SECTION_SLOTS = BATCH_SLOTS / SECTION_COUNT;
static_assert(SLOT_SIZE >= static_cast<uint64_t>(MAX_XGRAM_LENGTH) + 1, "a slot holds the longest line");

using line_search_state = search_state<MATRIX_SIDE>;

// Each section writes its state on every line and its counter on every hit:
// on cache lines of their own they never make another section's core wait.
struct alignas(64) section_data {
    line_search_state state;
    uint64_t dumped_xgrams;
};

using aligned_matrix = aligned_distance_matrix<MATRIX_SIDE>;

// Section s uses matrix 15 - s; the last batch, searched by the master after
// every section has ended, uses matrix 15 with section 0's state.
inline aligned_matrix distance_matrices[SECTION_COUNT];

// One run. The counters start at 0 and are never reset; only dumped_xgrams
// is summed over the master and the sections, since sections count only hits.
struct batch_run {
    int32_t limit;
    const char* xgram;
    int32_t xgram_length;
    const char* list_file_name;
    FILE* list_file;
    FILE* output_file;
    uint64_t list_file_size;
    // BATCH_SLOTS * SLOT_SIZE bytes, 64-byte aligned.
    char* xgram_batch;
    uint64_t batch_fill;
    xgram_counts counts;
    section_data sections[SECTION_COUNT];
};

} // namespace r2minus

#endif
