// Nearword -- what every line scanner does with a line: find its end, apply
// the line rule and the length test, and count it.
#ifndef NEARWORD_COMMON_LINE_RULE_H
#define NEARWORD_COMMON_LINE_RULE_H

#include <stddef.h> /* size_t */
#include <stdint.h> /* int32_t, uint32_t, uint64_t */
#include <string.h> /* memchr */

#if defined(__SSE2__)
#include <emmintrin.h> /* _mm_loadu_si128, _mm_cmpeq_epi8, _mm_movemask_epi8 */
#endif

// Returned by xgram_length_of_line for lines that never reach the length test.
constexpr int32_t LINE_ONLY_COUNTED = -1;
constexpr int32_t LINE_ENDS_RUN = -2;

/*! xgram_length_of_line() :
 *  The line rule. `line` points at the first of the `byte_count` bytes that
 *  stand before a line feed (byte_count may be any size; only the last byte is
 *  looked at).
 *  @return the x-gram's length, 0 to MATRIX_SIDE - 1, once one carriage return
 *          directly before the line feed is dropped; LINE_ONLY_COUNTED for an
 *          empty line or one of MATRIX_SIDE + 1 bytes or more; LINE_ENDS_RUN
 *          for MATRIX_SIDE bytes whose last one is not a carriage return. */
template <int MATRIX_SIDE>
inline int32_t xgram_length_of_line(const char* line, uint64_t byte_count)
{
    if (byte_count == 0 || byte_count > static_cast<uint64_t>(MATRIX_SIDE)) {
        return LINE_ONLY_COUNTED;
    }
    const int32_t length = static_cast<int32_t>(byte_count) - (line[byte_count - 1] == '\r' ? 1 : 0);
    return length > MATRIX_SIDE - 1 ? LINE_ENDS_RUN : length;
}

/*! find_line_feed() :
 *  @return the first line feed in [from, end), or nullptr when there is none.
 *  Reads no byte outside the range. */
inline const char* find_line_feed(const char* from, const char* end)
{
#if defined(__SSE2__)
    // Most lines are a dozen bytes: one 16-byte compare finds their end for
    // less than the call into memchr costs. Longer lines go on with memchr.
    if (end - from >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const unsigned feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
        if (feeds != 0) {
            return from + __builtin_ctz(feeds);
        }
        from += 16;
    }
#endif
    return static_cast<const char*>(memchr(from, '\n', static_cast<size_t>(end - from)));
}

/*! passes_length_test() :
 *  @return true when the two lengths differ by at most `limit` taken as
 *          unsigned, so a negative limit lets every line through. */
inline bool passes_length_test(int32_t line_length, int32_t xgram_length, int32_t limit)
{
    const uint32_t difference = line_length > xgram_length
                                    ? static_cast<uint32_t>(line_length - xgram_length)
                                    : static_cast<uint32_t>(xgram_length - line_length);
    return difference <= static_cast<uint32_t>(limit);
}

// The three counters of a run or of a section, in the order they are printed:
// every line feed, every line that passed the length test, every line written.
struct xgram_counts {
    uint64_t total_xgrams;
    uint64_t checked_xgrams;
    uint64_t dumped_xgrams;

    xgram_counts& operator+=(const xgram_counts& other)
    {
        total_xgrams += other.total_xgrams;
        checked_xgrams += other.checked_xgrams;
        dumped_xgrams += other.dumped_xgrams;
        return *this;
    }
};

/*! admit_line() :
 *  A line feed's first step in every scanner: counts the line in
 *  total_xgrams, applies the line rule to its `byte_count` bytes (the first at
 *  `line`) and the length test, and counts a line that passes in
 *  checked_xgrams.
 *  @return the x-gram's length when the line is to be searched;
 *          LINE_ONLY_COUNTED when it is not; LINE_ENDS_RUN for the line that
 *          ends the run, which counts in total_xgrams only. */
template <int MATRIX_SIDE>
inline int32_t admit_line(const char* line, uint64_t byte_count, int32_t xgram_length, int32_t limit,
                          xgram_counts& counts)
{
    ++counts.total_xgrams;
    const int32_t length = xgram_length_of_line<MATRIX_SIDE>(line, byte_count);
    if (length < 0) {
        return length;
    }
    if (!passes_length_test(length, xgram_length, limit)) {
        return LINE_ONLY_COUNTED;
    }
    ++counts.checked_xgrams;
    return length;
}

#endif
