// Nearword -- the start-up lines of revisions 2 and 2-.
#ifndef NEARWORD_COMMON_STARTUP_H
#define NEARWORD_COMMON_STARTUP_H

#include <stddef.h> /* size_t */
#include <stdio.h>  /* printf */

#ifdef _OPENMP
#include <omp.h> /* omp_get_num_procs, omp_get_max_threads */
#endif

#include "texts.h"

// A target that links the OpenMP runtime but compiles without it (or the
// reverse) would print the wrong thread lines and run the wrong search.
#if defined(NEARWORD_OPENMP) != defined(_OPENMP)
#error "NEARWORD_OPENMP and the compiler's OpenMP switch must go together"
#endif

// 8 MiB: a read block of revision 2, or the 65,536 slots of 128 bytes of a
// batch of revision 2-.
constexpr size_t HEAP_BLOCK_PAYLOAD = 8388608;
// The payload starts on a cache line, 1 to 64 bytes into the heap block.
constexpr size_t HEAP_BLOCK_ALIGNMENT = 64;

/*! print_thread_lines() : what this build will run its sections on. Inline so
 *  that each program's own OpenMP switch decides. */
inline void print_thread_lines()
{
#ifdef _OPENMP
    printf(THREAD_PROCS_FORMAT, omp_get_num_procs());
    printf(THREAD_MAX_FORMAT, omp_get_max_threads());
    printf(THREAD_MANY_TEXT);
#else
    printf(THREAD_ONE_TEXT);
#endif
}

/*! use_large_output_buffer() :
 *  Gives Nearword.txt's stream a 1 MiB static buffer. The default of one
 *  file-system block turns a run with many hits into one write call per
 *  4 KiB; a run that writes every line of a large list spends a good part of
 *  its time in them. Call before the first write. */
void use_large_output_buffer(FILE* output_file);

/*! allocate_heap_block() :
 *  Prints the allocation line, requests the heap block once for the whole run
 *  and prints "OK" or the refusal.
 *  @return the 64-byte aligned payload, HEAP_BLOCK_PAYLOAD bytes and one more
 *          behind it; nullptr after printing the refusal. */
char* allocate_heap_block();

#endif
