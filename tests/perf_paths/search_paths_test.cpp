// The fast forms of the hot path against the plain rules they replace, on
// seeded random input: search_line must leave every matrix cell, the search
// state, the result and the written bytes exactly as the per-cell rule does,
// and scan_slice must count and write exactly what the reference run finds.
// The other tests only see outputs; these see the internals that later lines
// reuse.
#include <gtest/gtest.h>

#include <stdio.h>  /* open_memstream */
#include <stdlib.h> /* free */
#include <string.h> /* memcmp, memcpy */

#include <random>
#include <string>
#include <vector>

#include "common/search.h"
#include "memory_output.h"
#include "reference.h"
#include "scan_r2.h"
#include "text_comparison.h"
#include "text_helpers.h"

using namespace r2;

namespace {

/*! plain_search_line() : the per-cell rule, one cell at a time, with no
 *  shortcut but the ones every search takes (prefix reuse, row bound).
 *  Same contract and effects as search_line. */
template <int SIDE>
bool plain_search_line(const char* line, int32_t line_length, const char* xgram, int32_t xgram_length,
                       int32_t limit, int32_t (&matrix)[SIDE][SIDE], search_state<SIDE>& state, FILE* output_file,
                       uint64_t& dumped_xgrams)
{
    const uint32_t widest = static_cast<uint32_t>(limit);
    uint32_t p = 0;
    while (state.previous_line[p] != 0 && state.previous_line[p] == line[p]) {
        ++p;
    }
    const uint32_t first_row = state.valid_row_limit < p + 1 ? state.valid_row_limit : p + 1;
    bool hit = false;
    bool stopped = false;
    for (int32_t r = static_cast<int32_t>(first_row); r <= line_length; ++r) {
        for (int32_t c = 1; c <= xgram_length; ++c) {
            const unsigned char a = static_cast<unsigned char>(line[r - 1]);
            const unsigned char x = static_cast<unsigned char>(xgram[c - 1]);
            if (a == x) {
                matrix[r][c] = matrix[r - 1][c - 1];
            } else {
                const int32_t t = std::min(matrix[r - 1][c], matrix[r][c - 1]) + 1;
                matrix[r][c] = t > matrix[r - 1][c - 1] ? matrix[r - 1][c - 1] + 1 : t;
            }
        }
        const int32_t bound = matrix[r][xgram_length] - (line_length - r);
        if (bound >= 0 && widest < static_cast<uint32_t>(bound)) {
            state.valid_row_limit = static_cast<uint32_t>(r);
            stopped = true;
            break;
        }
    }
    if (!stopped) {
        state.valid_row_limit = static_cast<uint32_t>(line_length) + 1;
        if (widest >= static_cast<uint32_t>(matrix[line_length][xgram_length])) {
            fprintf(output_file, "%s\n", line);
            ++dumped_xgrams;
            hit = true;
        }
    }
    memcpy(state.previous_line, line, static_cast<size_t>(line_length) + 1);
    return hit;
}

// Few distinct bytes, so that matches, shared prefixes and hits are common;
// a zero byte and a byte above 127 among them.
const char ALPHABET[] = {'a', 'b', 'c', 'd', 'e', '\0', '\xe9', 'a', 'b', 'c'};

std::string random_text(std::mt19937& random, size_t length)
{
    std::string text(length, 'a');
    for (char& byte : text) {
        byte = ALPHABET[random() % sizeof ALPHABET];
    }
    return text;
}

/*! next_line() : a line that shares a random prefix with `previous`, is
 *  sometimes a mutation of the x-gram (so that it can be a hit) and is
 *  sometimes of the longest length a search takes. */
std::string next_line(std::mt19937& random, const std::string& previous, const std::string& xgram, int max_length)
{
    std::string line;
    switch (random() % 6) {
    case 0: // a few edits away from the x-gram
        line = xgram;
        for (int edits = static_cast<int>(random() % 4); edits > 0; --edits) {
            const size_t at = line.empty() ? 0 : random() % (line.size() + 1);
            switch (random() % 3) {
            case 0: line.insert(at, 1, ALPHABET[random() % sizeof ALPHABET]); break;
            case 1: if (at < line.size()) line.erase(at, 1); break;
            default: if (at < line.size()) line[at] = ALPHABET[random() % sizeof ALPHABET]; break;
            }
        }
        break;
    case 1: // the longest
        line = random_text(random, static_cast<size_t>(max_length));
        break;
    default: // a shared prefix and a random rest, near the x-gram's length
        line = previous.substr(0, previous.empty() ? 0 : random() % (previous.size() + 1));
        line += random_text(random, random() % (xgram.size() + 4));
        break;
    }
    if (line.size() > static_cast<size_t>(max_length)) {
        line.resize(static_cast<size_t>(max_length));
    }
    return line;
}

template <int SIDE>
void compare_with_plain_rule(uint32_t seed)
{
    constexpr int M = SIDE - 1;
    static int32_t fast_matrix[SIDE][SIDE];
    static int32_t plain_matrix[SIDE][SIDE];
    const int32_t LIMITS[] = {0, 1, 2, 3, 5, 40, -1};
    std::mt19937 random(seed);
    for (int round = 0; round < 300; ++round) {
        // x-grams of every length, the longest and the empty one included.
        const size_t xgram_length = round % 5 == 0 ? random() % (M + 1) : random() % 20;
        const std::string xgram = random_text(random, xgram_length);
        const int32_t limit = LIMITS[random() % (sizeof LIMITS / sizeof LIMITS[0])];
        // Both matrices start alike: zero with borders, as static storage is.
        memset(fast_matrix, 0, sizeof fast_matrix);
        init_distance_matrix(fast_matrix);
        memcpy(plain_matrix, fast_matrix, sizeof plain_matrix);
        search_state<SIDE> fast_state;
        search_state<SIDE> plain_state;
        reset_search_state(fast_state);
        reset_search_state(plain_state);
        memory_output fast_output;
        memory_output plain_output;
        uint64_t fast_dumped = 0;
        uint64_t plain_dumped = 0;
        std::string line;
        for (int step = 0; step < 60; ++step) {
            line = next_line(random, line, xgram, M);
            // Exactly the line and its zero byte, so that reading past them
            // shows up under the address sanitizer.
            std::vector<char> bytes(line.begin(), line.end());
            bytes.push_back('\0');
            const int32_t length = static_cast<int32_t>(line.size());
            const bool fast_hit = search_line(bytes.data(), length, xgram.c_str(), static_cast<int32_t>(xgram_length),
                                              limit, fast_matrix, fast_state, fast_output.stream, fast_dumped);
            const bool plain_hit =
                plain_search_line(bytes.data(), length, xgram.c_str(), static_cast<int32_t>(xgram_length), limit,
                                  plain_matrix, plain_state, plain_output.stream, plain_dumped);
            SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round << " step " << step
                                            << " xgram length " << xgram_length << " limit " << limit
                                            << " line length " << length);
            ASSERT_EQ(fast_hit, plain_hit);
            ASSERT_EQ(fast_dumped, plain_dumped);
            ASSERT_EQ(fast_state.valid_row_limit, plain_state.valid_row_limit);
            ASSERT_EQ(0, memcmp(fast_state.previous_line, plain_state.previous_line, line.size() + 1));
            ASSERT_EQ(0, memcmp(fast_matrix, plain_matrix, sizeof fast_matrix)) << "the matrices differ";
        }
        ASSERT_SAME_TEXT(fast_output.text(), plain_output.text());
    }
}

TEST(SearchLineFastForm, MatchesPlainRuleWithRevisionTwoSizes)
{
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        compare_with_plain_rule<127>(seed);
    }
}

TEST(SearchLineFastForm, MatchesPlainRuleWithRevisionOneSizes)
{
    for (uint32_t seed = 11; seed <= 14; ++seed) {
        compare_with_plain_rule<129>(seed);
    }
}

/*! random_list() : lines of every kind the line rule knows: empty, CR LF,
 *  CR inside, zero bytes, the longest searched, 127 and 128 bytes, and
 *  sometimes no line feed at the end. */
std::string random_list(std::mt19937& random, const std::string& xgram, bool with_fatal_line)
{
    std::string list;
    std::string line;
    const int lines = 1 + static_cast<int>(random() % 400);
    for (int i = 0; i < lines; ++i) {
        switch (random() % 10) {
        case 0: line.clear(); break;
        case 1: line = random_text(random, 126 + random() % 4); break;
        default: line = next_line(random, line, xgram, 126); break;
        }
        if (line.size() == 127 && !with_fatal_line) {
            line.back() = '\r';
        }
        list += line;
        if (random() % 8 == 0) {
            list += '\r';
        }
        list += '\n';
    }
    if (random() % 3 == 0) {
        list += random_text(random, random() % 10); // unterminated: dropped
    }
    return list;
}

TEST(ScanSliceFastForm, CountsAndWritesWhatTheReferenceFinds)
{
    const int32_t LIMITS[] = {0, 1, 2, 3, -1};
    std::mt19937 random(2024);
    for (int round = 0; round < 400; ++round) {
        const std::string xgram = random_text(random, random() % 12);
        const int32_t limit = LIMITS[random() % (sizeof LIMITS / sizeof LIMITS[0])];
        const std::string list = random_list(random, xgram, round % 4 == 0);
        if (list.empty()) {
            continue;
        }
        const reference_counts expected = reference_run(list, xgram, limit, MAX_XGRAM_LENGTH, false);
        // The range is the whole allocation, so that any read past its last
        // byte shows up under the address sanitizer.
        const r2_scan_result result = scan_list_r2(list, xgram, limit);
        SCOPED_TRACE(testing::Message() << "round " << round << " xgram length " << xgram.size() << " limit "
                                        << limit);
        ASSERT_EQ(result.ended_run, expected.ends_run);
        ASSERT_EQ(result.total, expected.total);
        ASSERT_EQ(result.checked, expected.checked);
        ASSERT_EQ(result.dumped, expected.dumped);
        ASSERT_SAME_TEXT(result.hits, join_lines(expected.hits));
        ASSERT_TRUE(result.list_unchanged) << "the block was changed";
    }
}

} // namespace
