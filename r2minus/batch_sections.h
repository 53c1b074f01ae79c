// Nearword revision 2- -- the search of a full batch in 16 sections.
//
// With OpenMP the sections of one batch run in parallel, without it in order
// 0 to 15 on the calling thread. Either way the reader waits until all 16
// have ended, so no slot is written while a section reads it.
#ifndef NEARWORD_R2MINUS_BATCH_SECTIONS_H
#define NEARWORD_R2MINUS_BATCH_SECTIONS_H

#include <stdint.h> /* int32_t, uint64_t */
#include <string.h> /* strlen */

#include "batch_run.h"
#include "search.h" /* reset_search_state, search_line */

namespace r2minus {

/*! search_slots() :
 *  Searches slot_count slots from first_slot on, in slot order, each as its
 *  string (up to its first zero byte), starting from an empty previous line.
 *  Hits go to output_file, in pieces of whole lines, all of them written by
 *  the time it returns, and are counted in dumped_xgrams.
 *  Needs: the slots filled, the matrix's borders preset, and nobody else
 *  using the matrix or the state meanwhile.
 *  Never inlined: inside the reader's loop the compiler gave the search's
 *  inner loop about half as many instructions again per cell. */
[[gnu::noinline]] inline void search_slots(const batch_run& run, uint64_t first_slot, uint64_t slot_count,
                                           int32_t (&distance_matrix)[MATRIX_SIDE][MATRIX_SIDE],
                                           line_search_state& state, uint64_t& dumped_xgrams)
{
    reset_search_state(state);
    hit_buffer hits;
    hits.output_file = run.output_file;
    hits.used = 0;
    const char* slot = run.xgram_batch + first_slot * SLOT_SIZE;
    for (uint64_t k = 0; k < slot_count; ++k, slot += SLOT_SIZE) {
        search_line(slot, static_cast<int32_t>(strlen(slot)), run.xgram, run.xgram_length, run.limit,
                    distance_matrix, state, &hits, dumped_xgrams);
    }
    flush_hits(hits);
}

/*! search_batch_section() :
 *  Section s (0 to 15): slots 4,096 s to 4,096 s + 4,095 over matrix 15 - s,
 *  with the section's own state and hit counter. */
inline void search_batch_section(batch_run& run, int s)
{
    section_data& section = run.sections[s];
    search_slots(run, SECTION_SLOTS * static_cast<uint64_t>(s), SECTION_SLOTS,
                 distance_matrices[SECTION_COUNT - 1 - s].cells, section.state, section.dumped_xgrams);
}

/*! search_batch_sections() :
 *  Searches all BATCH_SLOTS slots of a full batch; returns when all 16
 *  sections have ended. Leaves batch_fill alone.
 *  A static loop schedule hands each thread one contiguous, ascending run of
 *  section numbers, so one thread's hits keep file order; with one thread, or
 *  without OpenMP, that is 0 to 15 in order. The team is the runtime's. */
inline void search_batch_sections(batch_run& run)
{
#pragma omp parallel for schedule(static)
    for (int s = 0; s < SECTION_COUNT; ++s) {
        search_batch_section(run, s);
    }
}

} // namespace r2minus

#endif
