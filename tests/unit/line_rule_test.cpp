// The line rule, the length test and the counters, as one table that every
// scanner runs: revision 2's scan_slice, revision 2-'s reader and batcher
// and revision 1+++'s streaming reader. Each row is written with the longest
// x-gram M of the scanner's revision; the record of that revision says how a
// zero byte is searched and which hits a line that ends the run leaves.
//
// Built twice: the OpenMP build runs the batcher's rows once more with its
// sections' pragma in force.
#include <stdint.h> /* int32_t, uint64_t */

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "program_records.h"
#include "reference.h"
#include "scan_r1.h"
#include "scan_r2.h"
#include "scan_r2minus.h"
#include "text_comparison.h"
#include "text_helpers.h"

namespace {

// A scanner, the program whose revision it belongs to, and its adapter.
struct scanner {
    const char* name;
    const char* program;
    scan_result (*scan)(const std::string& list, const std::string& xgram, int32_t limit);
};

const std::vector<scanner>& scanners()
{
    static const std::vector<scanner> all = {
#ifndef _OPENMP
        {"scan_slice", "nearword-r2-st",
         [](const std::string& list, const std::string& xgram, int32_t limit) -> scan_result {
             const r2_scan_result result = scan_list_r2(list, xgram, limit);
             EXPECT_EQ(result.flag_raised, result.ended_run) << "the shared flag disagrees with the result";
             EXPECT_TRUE(result.list_unchanged);
             return result;
         }},
        {"scan_stream", "nearword-r1",
         [](const std::string& list, const std::string& xgram, int32_t limit) { return scan_list_r1(list, xgram, limit); }},
#endif
        {"batcher", "nearword-r2minus-st",
         [](const std::string& list, const std::string& xgram, int32_t limit) -> scan_result {
             return scan_list_r2minus(list, xgram, limit);
         }},
    };
    return all;
}

// One row, once M is known.
struct line_case {
    std::string list;
    std::string xgram;
    int32_t limit;
    uint64_t total;   // line feeds up to the end, or up to the line that ends the run
    uint64_t checked; // lines that passed the length test before that
    std::string hits; // in file order; before the line that ends the run, if one does
    // The hits where a zero byte ends the search, when they differ.
    std::optional<std::string> hits_when_zero_ends_search = std::nullopt;
    bool ends_run = false;
};

struct line_row {
    const char* name;
    std::function<line_case(int M)> make;
};

void PrintTo(const line_row& row, std::ostream* out)
{
    *out << row.name;
}

std::string letters(char letter, size_t count)
{
    return std::string(count, letter);
}

// Distinct lines "w0", "w1", ...: far more bytes of hits than a write piece
// or a flush holds, in an order that shows any line lost, repeated or moved.
std::string numbered_lines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += "w" + std::to_string(i) + "\n";
    }
    return lines;
}

const line_row ROWS[] = {
    {"empty_xgram_limit_0", [](int) { return line_case{"\n\r\na\nab\r\n", "", 0, 4, 1, "\n"}; }},
    {"empty_xgram_limit_1", [](int) { return line_case{"\n\r\na\nab\r\n", "", 1, 4, 2, "\na\n"}; }},
    {"bare_line_feed_only_counted_cr_lf_empty_xgram", [](int) { return line_case{"\n\r\na\n", "", 0, 3, 1, "\n"}; }},
    {"empty_xgram_line_is_a_hit", [](int) { return line_case{"\r\nz\n", "", 0, 2, 1, "\n"}; }},
    {"only_line_feeds_counted", [](int) { return line_case{"\n\nabc\n", "abc", 0, 3, 1, "abc\n"}; }},
    {"cr_lf_fails_length_test_past_limit", [](int) { return line_case{"\r\n", "ab", 1, 1, 0, ""}; }},
    {"cr_lf_is_empty_xgram", [](int) { return line_case{"\r\n", "ab", 2, 1, 1, "\n"}; }},
    {"carriage_return_dropped", [](int) { return line_case{"abc\r\nab\r\n", "abc", 0, 2, 1, "abc\n"}; }},
    {"equal_lines_both_written", [](int) { return line_case{"abc\nabc\n", "abd", 1, 2, 2, "abc\nabc\n"}; }},
    {"prefix_line_written", [](int) { return line_case{"abcd\nab\n", "ab", 2, 2, 2, "abcd\nab\n"}; }},
    {"limit_0_exact_only",
     [](int) { return line_case{"ramjet\nramjet\r\nramjets\nramje\n", "ramjet", 0, 4, 2, "ramjet\nramjet\n"}; }},
    {"negative_limit_writes_every_checked_line",
     [](int) { return line_case{"x\nyyyyyyyyyy\n\r\n\nzz\r\n", "abc", -1, 5, 4, "x\nyyyyyyyyyy\n\nzz\n"}; }},
    {"negative_limit_takes_all", [](int) { return line_case{"a\nzzzzzzzz\n", "abc", -1, 2, 2, "a\nzzzzzzzz\n"}; }},
    {"worked_example", [](int) { return line_case{"xyz\nxyw\nabc\n", "abc", 0, 3, 3, "abc\n"}; }},
    {"bytes_above_127", [](int) { return line_case{"\xe9t\xe9\n\xe9t\x69\n", "\xe9t\xe9", 0, 2, 2, "\xe9t\xe9\n"}; }},
    {"inner_cr_kept", [](int) { return line_case{"a\rb\r\n", "a\rb", 0, 1, 1, "a\rb\n"}; }},
    {"one_of_two_crs_removed", [](int) { return line_case{"ab\r\r\n", "ab\r", 0, 1, 1, "ab\r\n"}; }},
    {"unterminated_last_line_dropped", [](int) { return line_case{"abc\nabc", "abc", 0, 1, 1, "abc\n"}; }},
    {"no_line_feed_at_all", [](int) { return line_case{"abc", "abc", 0, 0, 0, ""}; }},
    {"no_line_feed_at_all_twice_the_xgram", [](int) { return line_case{"abcabc", "abc", 0, 0, 0, ""}; }},
    {"empty_list", [](int) { return line_case{"", "abc", -1, 0, 0, ""}; }},
    // Zero bytes: the length test sees the whole line, the output only the
    // text before the first zero byte, and the search whichever the
    // revision's rule says.
    {"zero_bytes", [](int) { return line_case{std::string("a\0b\na\0c\n", 8), "axb", 1, 2, 2, "a\n", ""}; }},
    {"zero_inside_searched", [](int) { return line_case{std::string("a\0b\n", 4), "axb", 1, 1, 1, "a\n", ""}; }},
    {"zero_inside_fails_length_test",
     [](int) { return line_case{std::string("ab\0cd\n", 6), "ab", 1, 1, 0, ""}; }},
    {"zero_inside_hit_written_short",
     [](int) { return line_case{std::string("a\0c\n", 4), "ab", 1, 1, 1, "", "a\n"}; }},
    // The lengths at the line rule's edges. With a negative limit every line
    // that reaches the search is written, so the hits show exactly which
    // lengths the rule lets through.
    {"length_edges",
     [](int M) {
         return line_case{letters('b', M) + "\n" + letters('c', M) + "\r\n" + letters('d', M + 1) + "\r\n" +
                              letters('e', M + 2) + "\n" + letters('f', M + 3) + "\r\n" + letters('g', 1000) + "\n",
                          "x", -1, 6, 2, letters('b', M) + "\n" + letters('c', M) + "\n"};
     }},
    {"line_of_the_longest_xgram_matches",
     [](int M) { return line_case{letters('a', M) + "\n", letters('a', M), 0, 1, 1, letters('a', M) + "\n"}; }},
    {"line_of_the_longest_xgram_less_one_ending_in_cr",
     [](int M) {
         return line_case{letters('x', M - 1) + "\r\n", letters('x', M - 1), 0, 1, 1, letters('x', M - 1) + "\n"};
     }},
    {"line_of_the_longest_xgram_ending_in_cr",
     [](int M) { return line_case{letters('k', M) + "\r\n", letters('k', M), 0, 1, 1, letters('k', M) + "\n"}; }},
    {"lines_two_bytes_longer_only_counted",
     [](int M) {
         return line_case{letters('k', M) + "kk\n" + letters('k', M) + "k\r\n", letters('k', M), 5, 2, 0, ""};
     }},
    {"lines_past_the_longest_only_counted",
     [](int M) {
         return line_case{letters('x', M + 1) + "\r\n" + letters('x', M + 2) + "\n" + letters('x', M) + "\n",
                          letters('x', M), 1, 3, 1, letters('x', M) + "\n"};
     }},
    {"far_longer_lines_only_counted",
     [](int M) { return line_case{letters('x', 5000) + "\n", letters('x', M), -1, 1, 0, ""}; }},
    {"unterminated_line_one_byte_too_long_not_fatal",
     [](int M) { return line_case{"abc\n" + letters('q', M + 1), "abc", 0, 1, 1, "abc\n"}; }},
    {"hits_past_one_write_piece",
     [](int) {
         return line_case{numbered_lines(5000) + std::string("a\0b\n", 4), "x", -1, 5001, 5001,
                          numbered_lines(5000) + "a\n"};
     }},
    // A line of M + 1 bytes without a carriage return ends the run where it
    // stands, even where the length test would refuse it; nothing after it
    // is read.
    {"line_one_byte_too_long_ends_run",
     [](int M) { return line_case{letters('a', M + 1) + "\n", "x", -1, 1, 0, "", std::nullopt, true}; }},
    {"line_one_byte_too_long_first",
     [](int M) { return line_case{letters('q', M + 1) + "\nabc\n", "abc", 1, 1, 0, "", std::nullopt, true}; }},
    {"line_ending_the_run_after_a_hit",
     [](int M) {
         return line_case{"abc\n" + letters('z', M + 1) + "\nabc\n", "abc", 0, 2, 1, "abc\n", std::nullopt, true};
     }},
    {"line_ending_the_run_after_many_hits",
     [](int M) {
         return line_case{numbered_lines(5000) + letters('z', M + 1) + "\nw\n", "x", -1, 5001, 5000,
                          numbered_lines(5000), std::nullopt, true};
     }},
};

class line_rule : public testing::TestWithParam<std::tuple<line_row, scanner>> {};

TEST_P(line_rule, counts_and_writes_as_the_revision_says)
{
    const scanner& scan = std::get<1>(GetParam());
    const program_record& revision = program_named(scan.program);
    const line_case row = std::get<0>(GetParam()).make(revision.longest_xgram);
    const bool zero_ends_search = revision.zero_byte == zero_byte_rule::ends_the_search;
    std::string hits = zero_ends_search && row.hits_when_zero_ends_search ? *row.hits_when_zero_ends_search : row.hits;
    if (row.ends_run && revision.ending_line_keeps_hits == ending_line_keeps::hits_of_searched_batches) {
        hits.clear(); // no row fills a batch: every line still waits
    }
    const scan_result result = scan.scan(row.list, row.xgram, row.limit);
    EXPECT_EQ(result.ended_run, row.ends_run);
    EXPECT_EQ(result.total, row.total);
    EXPECT_EQ(result.checked, row.checked);
    EXPECT_EQ(result.dumped, lines_of(hits).size());
    EXPECT_SAME_TEXT(result.hits, hits);

    // The row itself agrees with the plain reference.
    const reference_counts reference =
        reference_run(row.list, row.xgram, row.limit, revision.longest_xgram, zero_ends_search);
    EXPECT_EQ(reference.ends_run, row.ends_run);
    EXPECT_EQ(reference.total, row.total);
    EXPECT_EQ(reference.checked, row.checked);
    if (!row.ends_run) {
        EXPECT_SAME_TEXT(join_lines(reference.hits), hits);
    }
}

INSTANTIATE_TEST_SUITE_P(every_scanner, line_rule, testing::Combine(testing::ValuesIn(ROWS), testing::ValuesIn(scanners())),
                         [](const testing::TestParamInfo<std::tuple<line_row, scanner>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

#ifndef _OPENMP
// The line rule by the count of bytes before the line feed, for both matrix
// sides. The count is 64-bit: a line past 4 GiB must stay only counted,
// never wrap to a short one.
template <int SIDE>
void expect_line_rule_by_byte_count()
{
    const uint64_t M = SIDE - 1;
    const std::string carriage_returns(M + 4, '\r');
    const std::string text(M + 4, 'a');
    const struct {
        uint64_t byte_count;
        const std::string& bytes;
        int32_t length;
    } rows[] = {
        {0, text, LINE_ONLY_COUNTED},
        {1, carriage_returns, 0},
        {M, text, static_cast<int32_t>(M)},
        {M, carriage_returns, static_cast<int32_t>(M - 1)},
        {M + 1, carriage_returns, static_cast<int32_t>(M)},
        {M + 1, text, LINE_ENDS_RUN},
        {M + 2, carriage_returns, LINE_ONLY_COUNTED},
        {M + 3, text, LINE_ONLY_COUNTED},
        {(1ull << 32) + 5, text, LINE_ONLY_COUNTED},
        {(1ull << 32) + M + 1, text, LINE_ONLY_COUNTED},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(xgram_length_of_line<SIDE>(row.bytes.data(), row.byte_count), row.length)
            << row.byte_count << " bytes, longest x-gram " << M;
    }
}

TEST(xgram_length_of_line, by_byte_count)
{
    EXPECT_EQ(r2::MAX_XGRAM_LENGTH, program_named("nearword-r2-st").longest_xgram);
    EXPECT_EQ(r2minus::MAX_XGRAM_LENGTH, program_named("nearword-r2minus-st").longest_xgram);
    EXPECT_EQ(r1::MAX_XGRAM_LENGTH, program_named("nearword-r1").longest_xgram);
    expect_line_rule_by_byte_count<r2::MATRIX_SIDE>();
    expect_line_rule_by_byte_count<r1::MATRIX_SIDE>();
}
#endif

} // namespace
