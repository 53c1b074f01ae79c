// Nearword -- the per-line search that every revision shares.
//
// One body, stamped out per matrix size: revisions 2 and 2- use a 127 by 127
// matrix, revision 1+++ a 129 by 129 one. Keeping the side a template
// parameter makes every size a compile-time constant in the hot loop.
#ifndef NEARWORD_COMMON_SEARCH_H
#define NEARWORD_COMMON_SEARCH_H

#include <stdint.h> /* int32_t, uint32_t, uint64_t */
#include <stdio.h>  /* FILE, fprintf */
#include <string.h> /* memcpy, memset, strnlen */

#include "line_rule.h" /* the line rule, for the callers of the search */
#include "texts.h"     /* HIT_LINE_FORMAT */

// What one search carries from line to line. LINE_BUFFER_SIZE is
// MATRIX_SIDE + 1: the longest x-gram, one carriage return and a terminator.
template <int MATRIX_SIDE>
struct search_state {
    char previous_line[MATRIX_SIDE + 1];
    // Rows 1 .. valid_row_limit - 1 of the matrix hold previous_line's values.
    uint32_t valid_row_limit;
};

// The sizes of the search as revisions 2 and 2- both run it: x-grams of up
// to 126 bytes, a matrix row and column for the empty prefix and for each
// byte, and a line buffer for the longest x-gram, one carriage return and a
// terminator.
namespace shared_search_sizes {
constexpr int MAX_XGRAM_LENGTH = 126;
constexpr int MATRIX_SIDE = MAX_XGRAM_LENGTH + 1;
constexpr int LINE_BUFFER_SIZE = MAX_XGRAM_LENGTH + 2;
} // namespace shared_search_sizes

// A matrix on cache lines of its own, so that searches running side by side
// never write into one line.
template <int MATRIX_SIDE>
struct alignas(64) aligned_distance_matrix {
    int32_t cells[MATRIX_SIDE][MATRIX_SIDE];
};

/*! init_distance_matrix() :
 *  Writes row 0 and column 0 (0, 1, 2, ...), the only cells no search writes. */
template <int MATRIX_SIDE>
inline void init_distance_matrix(int32_t (&distance_matrix)[MATRIX_SIDE][MATRIX_SIDE])
{
    for (int32_t i = 0; i < MATRIX_SIDE; ++i) {
        distance_matrix[i][0] = i;
        distance_matrix[0][i] = i;
    }
}

/*! init_distance_matrices() : init_distance_matrix for each of `matrices`. */
template <int MATRIX_SIDE, int COUNT>
inline void init_distance_matrices(aligned_distance_matrix<MATRIX_SIDE> (&matrices)[COUNT])
{
    for (aligned_distance_matrix<MATRIX_SIDE>& matrix : matrices) {
        init_distance_matrix(matrix.cells);
    }
}

/*! reset_search_state() :
 *  An empty previous line, so the next line's common prefix is empty. */
template <int MATRIX_SIDE>
inline void reset_search_state(search_state<MATRIX_SIDE>& state)
{
    memset(state.previous_line, 0, sizeof state.previous_line);
    state.valid_row_limit = 1;
}

/*! common_prefix_length() :
 *  @return how many leading bytes `line` shares with `previous`: the count
 *          ends at the first byte that differs, at the first zero byte of
 *          `previous`, or at line_length, whichever comes first.
 *  Reads line[0 .. line_length - 1] and previous[0 .. line_length - 1] only. */
inline uint32_t common_prefix_length(const char* previous, const char* line, uint32_t line_length)
{
    uint32_t prefix = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Lines of a sorted list share several bytes with the line before; a
    // byte loop pays a mispredicted exit at a different count each time.
    // Eight bytes at a time, the lowest flagged byte is where the prefix ends.
    constexpr uint64_t ONES = 0x0101010101010101ULL;
    constexpr uint64_t HIGHS = 0x8080808080808080ULL;
    while (prefix + 8 <= line_length) {
        uint64_t previous_word;
        uint64_t line_word;
        memcpy(&previous_word, previous + prefix, 8);
        memcpy(&line_word, line + prefix, 8);
        // (w - ONES) & ~w & HIGHS flags every zero byte of w; false flags
        // only ever stand above the lowest true one.
        const uint64_t ends = (previous_word ^ line_word) | ((previous_word - ONES) & ~previous_word & HIGHS);
        if (ends != 0) {
            return prefix + (static_cast<uint32_t>(__builtin_ctzll(ends)) >> 3);
        }
        prefix += 8;
    }
#endif
    // Bounded by line_length rather than by a terminator in line, so that
    // the line may stand in place in a larger buffer; the rest byte by byte.
    while (prefix < line_length && previous[prefix] != 0 && previous[prefix] == line[prefix]) {
        ++prefix;
    }
    return prefix;
}

// Hits of one search on their way to Nearword.txt. Searches that run side by
// side share one stream, whose lock every write takes: when most lines are
// hits, a locked write per hit makes the threads queue for the lock. Hits go
// out here in pieces of whole lines instead, one locked write per piece, so
// lines stay whole and one search's hits keep their order.
constexpr size_t HIT_BUFFER_SIZE = 16384;

struct hit_buffer {
    FILE* output_file;
    size_t used;
    char bytes[HIT_BUFFER_SIZE];
};

/*! flush_hits() : writes the gathered hits to their stream, in one write. */
inline void flush_hits(hit_buffer& hits)
{
    if (hits.used > 0) {
        fwrite(hits.bytes, 1, hits.used, hits.output_file);
        hits.used = 0;
    }
}

/*! write_hit() :
 *  One hit: the line's text up to its first zero byte and a line feed, as
 *  one formatted write to the stream, or gathered in a hit_buffer. */
inline void write_hit(FILE* output_file, const char* line, int32_t line_length)
{
    fprintf(output_file, HIT_LINE_FORMAT, static_cast<int>(line_length), line);
}

inline void write_hit(hit_buffer* hits, const char* line, int32_t line_length)
{
    const size_t text_length = strnlen(line, static_cast<size_t>(line_length));
    if (HIT_BUFFER_SIZE - hits->used < text_length + 1) {
        flush_hits(*hits);
    }
    memcpy(hits->bytes + hits->used, line, text_length);
    hits->used += text_length;
    hits->bytes[hits->used++] = '\n';
}

/*! search_line() :
 *  Holds one line against the x-gram, reusing the matrix rows of the prefix
 *  that it shares with the line searched before it.
 *  @param line         line_length bytes (zero bytes may stand among them;
 *                      they end only the comparison with previous_line and
 *                      the text that is written). Callers put a zero byte
 *                      after them, but it is never read, so a line may also
 *                      be handed over in place inside a larger buffer.
 *  @param line_length  0 to MATRIX_SIDE - 1
 *  @param xgram_length 0 to MATRIX_SIDE - 1
 *  @param limit        compared unsigned
 *  @param [in,out] distance_matrix  borders preset; owned by this search alone
 *  @param [in,out] state            becomes this line
 *  @param output_file  a FILE*, written with one formatted write per hit, or
 *                      a hit_buffer* that the caller flushes
 *  @return true when the line was a hit: then its text up to its first zero
 *          byte and a line feed went to output_file (one formatted write to
 *          a FILE*, or gathered in the hit_buffer) and it was counted in
 *          dumped_xgrams. */
template <int MATRIX_SIDE, typename HIT_OUTPUT>
inline bool search_line(const char* line, int32_t line_length, const char* xgram, int32_t xgram_length,
                        int32_t limit, int32_t (&distance_matrix)[MATRIX_SIDE][MATRIX_SIDE],
                        search_state<MATRIX_SIDE>& state, HIT_OUTPUT output_file, uint64_t& dumped_xgrams)
{
    const uint32_t widest = static_cast<uint32_t>(limit);
    const int32_t n = xgram_length;
    const unsigned char* x = reinterpret_cast<const unsigned char*>(xgram);

    const uint32_t prefix =
        common_prefix_length(state.previous_line, line, static_cast<uint32_t>(line_length));
    const uint32_t first_row = state.valid_row_limit < prefix + 1 ? state.valid_row_limit : prefix + 1;

    bool hit = false;
    int32_t r = static_cast<int32_t>(first_row);
    for (; r <= line_length; ++r) {
        const int32_t* up = distance_matrix[r - 1];
        int32_t* row = distance_matrix[r];
        const unsigned char a = static_cast<unsigned char>(line[r - 1]);
        // Branch-free: whether a byte matches varies from cell to cell. In a
        // valid matrix the diagonal never exceeds the up or the left
        // neighbour by more than 1, so the rule is
        // min(diagonal + (a != x), up + 1, left + 1).
        int32_t left = row[0];
        for (int32_t c = 1; c <= n; ++c) {
            const int32_t substituted = up[c - 1] + (a != x[c - 1] ? 1 : 0);
            const int32_t deleted = up[c] + 1;
            const int32_t from_above = substituted < deleted ? substituted : deleted;
            const int32_t inserted = left + 1;
            left = from_above < inserted ? from_above : inserted;
            row[c] = left;
        }
        // The last cell of a row is at most one below the last cell of the row
        // above, so this bound never exceeds the line's final distance.
        const int32_t bound = row[n] - (line_length - r);
        if (bound >= 0 && widest < static_cast<uint32_t>(bound)) {
            break;
        }
    }
    if (r <= line_length) {
        state.valid_row_limit = static_cast<uint32_t>(r);
    } else {
        state.valid_row_limit = static_cast<uint32_t>(line_length) + 1;
        if (widest >= static_cast<uint32_t>(distance_matrix[line_length][n])) {
            write_hit(output_file, line, line_length);
            ++dumped_xgrams;
            hit = true;
        }
    }
    // The first `prefix` bytes are already there.
    memcpy(state.previous_line + prefix, line + prefix, static_cast<size_t>(line_length) - prefix);
    state.previous_line[line_length] = '\0';
    return hit;
}

#endif
