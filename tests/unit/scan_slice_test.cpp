// scan_slice: the line rule, the length test and the counters over one byte
// range, and how a range stops on a line that ends the run.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "memory_output.h"
#include "r2/scan_slice.h"

using namespace r2;

namespace {

std::string repeat(char byte, size_t count)
{
    return std::string(count, byte);
}

// Distinct lines "w0", "w1", ...: far more bytes of hits than one write
// piece holds, in an order that shows any line lost, repeated or moved.
std::string numbered_lines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += "w" + std::to_string(i) + "\n";
    }
    return lines;
}

struct slice_case {
    const char* name;
    std::string xgram;
    int32_t limit;
    std::string bytes;
    uint64_t total, checked, dumped; // not looked at when the range ends the run
    std::string output;
    bool ends_run = false;
};

const slice_case CASES[] = {
    {"empty_xgram_limit_0", "", 0, "\n\r\na\nab\r\n", 4, 1, 1, "\n"},
    {"empty_xgram_limit_1", "", 1, "\n\r\na\nab\r\n", 4, 2, 2, "\na\n"},
    {"cr_lf_fails_length_test_past_limit", "ab", 1, "\r\n", 1, 0, 0, ""},
    {"cr_lf_is_empty_xgram", "ab", 2, "\r\n", 1, 1, 1, "\n"},
    {"equal_lines_both_written", "abd", 1, "abc\nabc\n", 2, 2, 2, "abc\nabc\n"},
    {"prefix_line_written", "ab", 2, "abcd\nab\n", 2, 2, 2, "abcd\nab\n"},
    {"limit_0_exact_only", "ramjet", 0, "ramjet\nramjet\r\nramjets\nramje\n", 4, 2, 2, "ramjet\nramjet\n"},
    {"negative_limit_writes_every_checked_line", "abc", -1, "x\nyyyyyyyyyy\n\r\n\nzz\r\n", 5, 4, 4,
     "x\nyyyyyyyyyy\n\nzz\n"},
    // With a negative limit every line that reaches the search is written, so
    // the output shows exactly which lengths the line rule lets through.
    {"length_edges", "x", -1,
     repeat('b', 126) + "\n" + repeat('c', 126) + "\r\n" + repeat('d', 127) + "\r\n" + repeat('e', 128) + "\n" +
         repeat('f', 129) + "\r\n" + repeat('g', 1000) + "\n",
     6, 2, 2, repeat('b', 126) + "\n" + repeat('c', 126) + "\n"},
    {"line_of_126_bytes_matches", repeat('a', 126), 0, repeat('a', 126) + "\n", 1, 1, 1, repeat('a', 126) + "\n"},
    {"line_of_127_bytes_ends_run", "x", -1, repeat('a', 127) + "\n", 0, 0, 0, "", true},
    {"fatal_line_after_hit", "abc", 0, "abc\n" + repeat('z', 127) + "\nabc\n", 0, 0, 0, "abc\n", true},
    {"unterminated_last_line_dropped", "abc", 0, "abc\nabc", 1, 1, 1, "abc\n"},
    {"no_line_feed_at_all", "abc", 0, "abc", 0, 0, 0, ""},
    {"zero_bytes", "axb", 1, std::string("a\0b\na\0c\n", 8), 2, 2, 1, "a\n"},
    {"bytes_above_127", "\xe9t\xe9", 0, "\xe9t\xe9\n\xe9t\x69\n", 2, 2, 1, "\xe9t\xe9\n"},
    {"inner_cr_kept", "a\rb", 0, "a\rb\r\n", 1, 1, 1, "a\rb\n"},
    {"one_of_two_crs_removed", "ab\r", 0, "ab\r\r\n", 1, 1, 1, "ab\r\n"},
    {"worked_example", "abc", 0, "xyz\nxyw\nabc\n", 3, 3, 1, "abc\n"},
    {"hits_past_one_write_piece", "x", -1, numbered_lines(5000) + std::string("a\0b\n", 4), 5001, 5001, 5001,
     numbered_lines(5000) + "a\n"},
    {"fatal_line_after_many_hits", "x", -1, numbered_lines(5000) + repeat('z', 127) + "\nw\n", 0, 0, 0,
     numbered_lines(5000), true},
};

// Test names and failure reports show the row's name, not its bytes.
void PrintTo(const slice_case& row, std::ostream* out)
{
    *out << row.name;
}

class scan_slice_case : public testing::TestWithParam<slice_case> {};

TEST_P(scan_slice_case, counts_and_writes)
{
    const slice_case& row = GetParam();
    static int32_t matrix[MATRIX_SIDE][MATRIX_SIDE];
    init_distance_matrix<MATRIX_SIDE>(matrix);
    line_search_state state;
    memory_output output;
    xgram_counts counts{};
    std::atomic<bool> run_ended{false};
    // Exactly the range's bytes, so that a read past it is a heap overflow.
    std::vector<char> block(row.bytes.begin(), row.bytes.end());
    const bool met_end =
        scan_slice(block.data(), 0, block.size() - 1, row.xgram.c_str(), static_cast<int32_t>(row.xgram.size()),
                   row.limit, matrix, state, output.stream, counts, run_ended);
    EXPECT_EQ(met_end, row.ends_run);
    EXPECT_EQ(run_ended.load(), row.ends_run);
    if (!row.ends_run) {
        EXPECT_EQ(counts.total_xgrams, row.total);
        EXPECT_EQ(counts.checked_xgrams, row.checked);
        EXPECT_EQ(counts.dumped_xgrams, row.dumped);
    }
    EXPECT_EQ(output.text(), row.output);
}

INSTANTIATE_TEST_SUITE_P(cases, scan_slice_case, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<slice_case>& info) { return info.param.name; });

// The line rule by the count of bytes before the line feed. The count is
// 64-bit: a line past 4 GiB must stay only counted, never wrap to a short one.
TEST(xgram_length_of_line, by_byte_count)
{
    const std::string carriage_returns(130, '\r');
    const std::string letters(130, 'a');
    const struct {
        uint64_t byte_count;
        const std::string& bytes;
        int32_t length;
    } rows[] = {
        {0, letters, LINE_ONLY_COUNTED},
        {1, carriage_returns, 0},
        {126, letters, 126},
        {126, carriage_returns, 125},
        {127, carriage_returns, 126},
        {127, letters, LINE_ENDS_RUN},
        {128, carriage_returns, LINE_ONLY_COUNTED},
        {129, letters, LINE_ONLY_COUNTED},
        {(1ull << 32) + 5, letters, LINE_ONLY_COUNTED},
        {(1ull << 32) + 127, letters, LINE_ONLY_COUNTED},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(xgram_length_of_line<MATRIX_SIDE>(row.bytes.data(), row.byte_count), row.length)
            << row.byte_count << " bytes";
    }
}

struct scan_fixture : testing::Test {
    void SetUp() override { init_distance_matrix<MATRIX_SIDE>(matrix); }
    bool scan(const std::string& block, uint64_t first, uint64_t last, const char* xgram, int32_t limit)
    {
        return scan_slice(block.data(), first, last, xgram, static_cast<int32_t>(strlen(xgram)), limit, matrix, state,
                          output.stream, counts, run_ended);
    }
    static int32_t matrix[MATRIX_SIDE][MATRIX_SIDE];
    line_search_state state;
    memory_output output;
    xgram_counts counts{};
    std::atomic<bool> run_ended{false};
};
int32_t scan_fixture::matrix[MATRIX_SIDE][MATRIX_SIDE];

// Slices of a block lie side by side: a scan must read its own bytes only and
// add to counters that already hold earlier blocks' counts.
TEST_F(scan_fixture, scans_only_its_range_and_adds_to_counters)
{
    counts.total_xgrams = 10, counts.checked_xgrams = 20, counts.dumped_xgrams = 30;
    const std::string block = "abc\nabc\nabd\nabc\n";
    scan(block, 4, 11, "abc", 0);
    EXPECT_EQ(counts.total_xgrams, 12u);
    EXPECT_EQ(counts.checked_xgrams, 22u);
    EXPECT_EQ(counts.dumped_xgrams, 31u);
    EXPECT_EQ(output.text(), "abc\n");
}

TEST_F(scan_fixture, empty_range_only_resets_state)
{
    state.valid_row_limit = 7;
    memset(state.previous_line, 'q', sizeof state.previous_line);
    const std::string block = "abc\n";
    EXPECT_FALSE(scan(block, 4, 3, "abc", 0));
    EXPECT_EQ(state.valid_row_limit, 1u);
    EXPECT_EQ(state.previous_line[0], '\0');
    EXPECT_EQ(counts.total_xgrams + counts.checked_xgrams + counts.dumped_xgrams, 0u);
}

// The state is fresh for every range: a line left in previous_line by another
// search must not lend its rows (the matrix here holds another x-gram's rows).
TEST_F(scan_fixture, state_from_before_is_not_reused)
{
    scan("abc\n", 0, 3, "xyz", -1);
    EXPECT_EQ(output.text(), "abc\n");
    scan("abc\n", 0, 3, "abc", 0);
    EXPECT_EQ(output.text(), "abc\nabc\n");
}

// Another section met the line that ends the run: this one stops at its next
// line, counts nothing more and writes nothing more.
TEST_F(scan_fixture, stops_when_run_ended_elsewhere)
{
    run_ended = true;
    EXPECT_FALSE(scan("abc\nabc\n", 0, 7, "abc", 0));
    EXPECT_EQ(counts.total_xgrams + counts.checked_xgrams + counts.dumped_xgrams, 0u);
    EXPECT_EQ(output.text(), "");
}

} // namespace
