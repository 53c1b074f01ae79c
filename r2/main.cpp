// Nearword revision 2 -- parses and searches each 8 MiB block in 16 sections.
//
// Built twice from this file: with OpenMP the sections of a block run in
// parallel, without it they run in order 0 to 15 on the master thread.
#include <atomic>   /* std::atomic */
#include <stdint.h> /* uint32_t, uint64_t */
#include <stdio.h>  /* printf, FILE */
#include <stdlib.h> /* exit */
#include <string.h> /* memchr, memmove, memrchr */

#include "command_line.h"
#include "files.h"
#include "run_clock.h"
#include "scan_slice.h"
#include "search.h"
#include "startup.h"
#include "statistics.h"
#include "texts.h"

namespace r2 {
namespace {

// Sections per block, each with a slice, a distance matrix and counters of
// its own.
constexpr int SECTION_COUNT = 16;

constexpr uint64_t READ_BLOCK_SIZE = HEAP_BLOCK_PAYLOAD;
constexpr uint64_t SLICE_SIZE = READ_BLOCK_SIZE / SECTION_COUNT;

// Each section writes its counters and state on every line: on their own
// cache lines they never make another section's core wait.
struct alignas(64) section_data {
    line_search_state state;
    xgram_counts counts;
};

using aligned_matrix = aligned_distance_matrix<MATRIX_SIDE>;

// Section k uses matrix 15 - k; the serial tail uses matrix 15.
aligned_matrix distance_matrices[SECTION_COUNT];

struct block_run {
    int32_t limit;
    const char* xgram;
    int32_t xgram_length;
    const char* list_file_name;
    FILE* list_file;
    FILE* output_file;
    uint64_t list_file_size;
    char* read_block;
    uint64_t carried_bytes;
    uint64_t unread_bytes;
    uint32_t slice_start[SECTION_COUNT];
    uint32_t slice_end[SECTION_COUNT];
    line_search_state master_state;
    xgram_counts counts;
    section_data sections[SECTION_COUNT];
    // Raised by the section that meets a line ending the run; read by all.
    alignas(64) std::atomic<bool> run_ended;
};

void print_usage()
{
    printf(USAGE_LINE);
    printf("Note1: Longest xgram could be %d chars.\n", MAX_XGRAM_LENGTH);
    printf("Note2: Revision 1+++ is good but parses and searches the lines single-threadedly, it is SLOW!\n");
    printf("       Revision 2- is good but parses the lines single-threadedly and searches the lines "
           "multi-threadedly.\n");
    printf("       The damage is undone in r.2, parsing (as well as searching) is made by those 16 threads.\n");
    printf("Note3: Each line should end with [CR]LF, that is Windows or/and UNIX style.\n");
    printf(EXAMPLE_LINES);
}

[[noreturn]] void end_run_on_long_line()
{
    printf(XGRAM_EXCEEDING_TEXT);
    exit(2);
}

/*! cut_slices() :
 *  Cuts read_block[0 .. last_line_feed] into 16 slices that each end with a
 *  line feed: slice k ends at the first line feed at or after its split point,
 *  searched no further than the block's last line feed, so later slices may
 *  be empty (start one past their end). */
void cut_slices(block_run& run, uint64_t last_line_feed)
{
    const char* block = run.read_block;
    run.slice_start[0] = 0;
    for (int k = 0; k < SECTION_COUNT - 1; ++k) {
        const uint64_t split_point = (k + 1) * SLICE_SIZE - 1;
        uint64_t end = last_line_feed;
        if (split_point < last_line_feed) {
            end = static_cast<uint64_t>(
                static_cast<const char*>(memchr(block + split_point, '\n', last_line_feed - split_point + 1)) - block);
        }
        run.slice_end[k] = static_cast<uint32_t>(end);
        run.slice_start[k + 1] = static_cast<uint32_t>(end + 1);
    }
    run.slice_end[SECTION_COUNT - 1] = static_cast<uint32_t>(last_line_feed);
}

/*! search_section() : section k's whole work on the current block. */
void search_section(block_run& run, int k)
{
    section_data& section = run.sections[k];
    // A line that ends the run raises run.run_ended, which the master reads.
    scan_slice(run.read_block, run.slice_start[k], run.slice_end[k], run.xgram, run.xgram_length, run.limit,
               distance_matrices[SECTION_COUNT - 1 - k].cells, section.state, run.output_file,
               section.counts, run.run_ended);
}

/*! search_block_slices() : the 16 sections of one block; returns when all
 *  have ended. A static loop schedule hands each thread one contiguous,
 *  ascending run of section numbers; with one thread, or without OpenMP,
 *  that is 0 to 15 in order. */
void search_block_slices(block_run& run)
{
#pragma omp parallel for schedule(static)
    for (int k = 0; k < SECTION_COUNT; ++k) {
        search_section(run, k);
    }
}

/*! search_full_blocks() :
 *  Reads and searches every full block. Returns with the last block's
 *  incomplete line (or, after a short read, every byte that block did get)
 *  at the front of read_block, counted by carried_bytes. */
void search_full_blocks(block_run& run)
{
    if (run.list_file_size < READ_BLOCK_SIZE) {
        return;
    }
    do {
        const uint64_t request = READ_BLOCK_SIZE - run.carried_bytes;
        const uint64_t delivered =
            read_list_bytes(run.list_file, run.read_block + run.carried_bytes, request, run.list_file_name);
        run.unread_bytes -= request;
        if (delivered < request) {
            // The file shrank: what arrived is no full block, so it is
            // searched as the tail, and nothing stale behind it.
            run.carried_bytes += delivered;
            run.unread_bytes = 0;
            return;
        }
        const char* block = run.read_block;
        const char* last_line_feed = static_cast<const char*>(memrchr(block, '\n', READ_BLOCK_SIZE));
        uint64_t carry = READ_BLOCK_SIZE;
        if (last_line_feed != nullptr) {
            const uint64_t last = static_cast<uint64_t>(last_line_feed - block);
            carry = READ_BLOCK_SIZE - 1 - last;
            cut_slices(run, last);
            search_block_slices(run);
            if (run.run_ended.load(std::memory_order_relaxed)) {
                end_run_on_long_line();
            }
        }
        // A carry-over longer than a slice can only be a line that is counted
        // and never searched; its first LINE_BUFFER_SIZE bytes keep it so, and
        // keep the next read from shrinking to nothing.
        const uint64_t kept = carry > SLICE_SIZE ? LINE_BUFFER_SIZE : carry;
        memmove(run.read_block, run.read_block + READ_BLOCK_SIZE - carry, kept);
        run.carried_bytes = kept;
    } while (run.unread_bytes >= READ_BLOCK_SIZE - run.carried_bytes);
}

} // namespace
} // namespace r2

int main(int argc, char** argv)
{
    using namespace r2;
    static block_run run;

    print_banner("revision 2", "2013-Jan-30");
    if (argc != 4) {
        print_usage();
        exit_after_standard_output();
    }
    const int32_t clock_start = wait_for_next_second();

    run.limit = limit_from_text(argv[1]);
    run.xgram = argv[2];
    if (!accept_xgram(argv[2], MAX_XGRAM_LENGTH, run.xgram_length)) {
        return 1;
    }

    print_thread_lines();
    run.read_block = allocate_heap_block();
    if (run.read_block == nullptr) {
        return 1;
    }
    init_distance_matrices(distance_matrices);

    run.list_file_name = argv[3];
    if (!open_run_files(argv[3], run.list_file, run.list_file_size, run.output_file)) {
        return 1;
    }
    use_large_output_buffer(run.output_file);
    run.unread_bytes = run.list_file_size;
    run.carried_bytes = 0;

    search_full_blocks(run);

    // The serial tail: the last block's carry-over and the rest of the file.
    uint64_t tail_bytes = run.carried_bytes;
    if (run.unread_bytes > 0) {
        tail_bytes += read_list_bytes(run.list_file, run.read_block + run.carried_bytes, run.unread_bytes,
                                      run.list_file_name);
    }
    if (tail_bytes > 0 &&
        scan_slice(run.read_block, 0, tail_bytes - 1, run.xgram, run.xgram_length, run.limit,
                   distance_matrices[SECTION_COUNT - 1].cells, run.master_state, run.output_file, run.counts,
                   run.run_ended)) {
        end_run_on_long_line();
    }

    close_run_files(run.list_file, run.output_file);
    const int32_t clock_end = run_clock();

    xgram_counts counts = run.counts;
    for (const section_data& section : run.sections) {
        counts += section.counts;
    }
    print_totals(counts.total_xgrams, counts.checked_xgrams, counts.dumped_xgrams);
    print_clock_performance(run.list_file_size, counts.total_xgrams, clock_start, clock_end);
    exit_after_standard_output();
}
