// search_line: the state it leaves from line to line, and a seeded random
// comparison with the plain full-matrix distance for both matrix sizes, so
// that prefix-row reuse and the row bound can never change a result.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/search.h"
#include "memory_output.h"
#include "reference.h"
#include "text_comparison.h"
#include "text_helpers.h"

namespace {

constexpr int R2_SIDE = 127; // revisions 2 and 2-
constexpr int R1_SIDE = 129; // revision 1+++

// Written into cell (1, 1) to learn whether a step recomputed row 1. Row 2
// reads row 1, so `kept` is only asked of steps that start at row 3 or later.
constexpr int32_t POISON = -777;

enum class row_one { any, recomputed, kept };

struct search_step {
    std::string line;
    bool hit;
    uint32_t valid_row_limit; // after the step
    row_one first_row = row_one::any;
};

struct search_sequence {
    const char* name;
    std::string xgram;
    int32_t limit;
    std::vector<search_step> steps;
    std::string output;
};

const search_sequence SEQUENCES[] = {
    // A row bound stop leaves valid_row_limit at the stopping row, and the
    // next line starts there again however much it shares.
    {"worked_example", "abc", 0,
     {{"xyz", false, 1, row_one::recomputed}, {"xyw", false, 1, row_one::recomputed}, {"abc", true, 4}},
     "abc\n"},
    {"equal_line_computes_no_row", "abd", 1, {{"abc", true, 4}, {"abc", true, 4, row_one::kept}}, "abc\nabc\n"},
    {"prefix_line_computes_no_row", "ab", 2, {{"abcd", true, 5}, {"ab", true, 3, row_one::kept}}, "abcd\nab\n"},
    {"restart_at_stopping_row", "abcd", 0,
     {{"abzz", false, 3}, {"abzd", false, 3, row_one::kept}, {"abcd", true, 5, row_one::kept}},
     "abcd\n"},
    {"reuse_below_full_line", "abcd", 1, {{"abxx", false, 4}, {"abxd", true, 5, row_one::kept}}, "abxd\n"},
    {"empty_line_is_distance_of_xgram", "a", 1, {{"", true, 1}, {"a", true, 2, row_one::recomputed}}, "\na\n"},
    {"empty_xgram_writes_by_length", "", 1, {{"a", true, 2}, {"ab", false, 2}, {"", true, 1}}, "a\n\n"},
    // Bytes 128 to 255 compare as the same byte, not as a negative char.
    {"high_bytes", "\xe9t\xe9", 0, {{"\xe9t\xe9", true, 4}, {"\xe9t\x69", false, 3}}, "\xe9t\xe9\n"},
    // A zero byte ends the written text and the prefix with the next line.
    {"zero_byte", "axb", 1,
     {{std::string("a\0b", 3), true, 4}, {std::string("a\0c", 3), false, 3}},
     "a\n"},
};

// Test names and failure reports show the row's name, not its bytes.
void PrintTo(const search_sequence& row, std::ostream* out)
{
    *out << row.name;
}

class search_line_sequence : public testing::TestWithParam<search_sequence> {};

TEST_P(search_line_sequence, leaves_expected_state_and_output)
{
    const search_sequence& sequence = GetParam();
    static int32_t matrix[R2_SIDE][R2_SIDE];
    init_distance_matrix<R2_SIDE>(matrix);
    search_state<R2_SIDE> state;
    reset_search_state(state);
    memory_output output;
    uint64_t dumped = 0;
    uint64_t hits = 0;
    for (const search_step& step : sequence.steps) {
        SCOPED_TRACE("line '" + step.line + "'");
        std::vector<char> line(step.line.begin(), step.line.end());
        line.push_back('\0');
        const int32_t saved = matrix[1][1];
        if (step.first_row != row_one::any) {
            matrix[1][1] = POISON;
        }
        const bool hit = search_line(line.data(), static_cast<int32_t>(step.line.size()), sequence.xgram.c_str(),
                                     static_cast<int32_t>(sequence.xgram.size()), sequence.limit, matrix, state,
                                     output.stream, dumped);
        if (step.first_row == row_one::kept) {
            EXPECT_EQ(matrix[1][1], POISON) << "row 1 was computed again";
            matrix[1][1] = saved;
        } else if (step.first_row == row_one::recomputed) {
            EXPECT_NE(matrix[1][1], POISON) << "row 1 was not computed";
        }
        EXPECT_EQ(hit, step.hit);
        hits += step.hit ? 1 : 0;
        EXPECT_EQ(dumped, hits);
        EXPECT_EQ(state.valid_row_limit, step.valid_row_limit);
        EXPECT_EQ(0, memcmp(state.previous_line, line.data(), line.size()));
    }
    EXPECT_SAME_TEXT(output.text(), sequence.output);
}

INSTANTIATE_TEST_SUITE_P(cases, search_line_sequence, testing::ValuesIn(SEQUENCES),
                         [](const testing::TestParamInfo<search_sequence>& info) { return info.param.name; });

// Lengths reach the buffer limits often enough, but most lines stay short so
// that thousands of sequences run in well under a second.
size_t random_length(std::mt19937& random, size_t longest)
{
    const uint32_t pick = random() % 10;
    if (pick == 0) {
        return longest - random() % 2;
    }
    if (pick < 4) {
        return random() % (longest + 1);
    }
    return random() % 9;
}

std::string random_text(std::mt19937& random, size_t length, const std::string& alphabet)
{
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += alphabet[random() % alphabet.size()];
    }
    return text;
}

/*! expect_random_sequences_match_reference() :
 *  Searches many random line sequences with one matrix and one state per
 *  sequence, as a scanner does, and compares each result and the written
 *  text with the full-matrix distance. Small alphabets make prefixes repeat;
 *  half the sequences are sorted, which makes them share long prefixes. */
template <int SIDE>
void expect_random_sequences_match_reference(uint32_t seed)
{
    static int32_t matrix[SIDE][SIDE];
    init_distance_matrix<SIDE>(matrix);
    const size_t longest = SIDE - 1;
    const int32_t limits[] = {0, 1, 2, 3, 4, -1, -3};
    const std::string alphabets[] = {"ab", "abc", "abcd", std::string("ab\0", 3), "a\xe9\r", "xy\xff"};
    std::mt19937 random(seed);
    for (int sequence = 0; sequence < 400; ++sequence) {
        const std::string& alphabet = alphabets[random() % std::size(alphabets)];
        std::string xgram = random_text(random, random_length(random, longest), alphabet);
        std::replace(xgram.begin(), xgram.end(), '\0', 'a'); // a command-line argument holds no zero byte
        const int32_t limit = limits[random() % std::size(limits)];
        std::vector<std::string> lines;
        const size_t line_count = 1 + random() % 60;
        for (size_t i = 0; i < line_count; ++i) {
            std::string line;
            if (!lines.empty() && random() % 2 == 0) {
                const std::string& before = lines[random() % lines.size()];
                line = before.substr(0, random() % (before.size() + 1));
            }
            line += random_text(random, random_length(random, longest), alphabet);
            line.resize(std::min(line.size(), longest));
            lines.push_back(line);
        }
        if (random() % 2 == 0) {
            std::sort(lines.begin(), lines.end());
        }

        search_state<SIDE> state;
        reset_search_state(state);
        memory_output output;
        std::string expected_output;
        uint64_t dumped = 0;
        for (const std::string& text : lines) {
            std::vector<char> line(text.begin(), text.end());
            line.push_back('\0');
            const int32_t length = static_cast<int32_t>(text.size());
            const bool hit = search_line(line.data(), length, xgram.c_str(), static_cast<int32_t>(xgram.size()),
                                         limit, matrix, state, output.stream, dumped);
            const bool expected = reference_distance(text, xgram) <= static_cast<uint32_t>(limit);
            if (hit != expected || state.valid_row_limit < 1 ||
                state.valid_row_limit > static_cast<uint32_t>(length) + 1) {
                ADD_FAILURE() << "seed " << seed << " sequence " << sequence << ": line '" << printable(text)
                              << "' against '" << printable(xgram) << "' limit " << limit << " gave "
                              << (hit ? "a hit" : "no hit") << ", valid_row_limit " << state.valid_row_limit
                              << "; distance " << reference_distance(text, xgram);
                return;
            }
            if (expected) {
                expected_output += text.substr(0, text.find('\0')) + "\n";
            }
        }
        ASSERT_SAME_TEXT(output.text(), expected_output) << "seed " << seed << " sequence " << sequence;
    }
}

TEST(search_line_random, matches_reference_with_revision_2_matrix)
{
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        expect_random_sequences_match_reference<R2_SIDE>(seed);
    }
}

TEST(search_line_random, matches_reference_with_revision_1_matrix)
{
    for (uint32_t seed = 101; seed <= 104; ++seed) {
        expect_random_sequences_match_reference<R1_SIDE>(seed);
    }
}

} // namespace
