// Revision 2's slices: a section scans one byte range of the block, next to
// the ranges of the other sections, and stops when any of them met the line
// that ends the run.
#include <string.h> /* memset */

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "memory_output.h"
#include "scan_r2.h"

namespace {

struct slice_fixture : testing::Test {
    bool scan(const std::string& block, uint64_t first, uint64_t last, const std::string& xgram, int32_t limit)
    {
        return section->scan(block.data(), first, last, xgram, limit, output.stream);
    }
    uint64_t counted() const
    {
        return section->counts.total_xgrams + section->counts.checked_xgrams + section->counts.dumped_xgrams;
    }
    std::unique_ptr<r2_section> section = std::make_unique<r2_section>();
    memory_output output;
};

// Slices of a block lie side by side: a scan must read its own bytes only and
// add to counters that already hold earlier blocks' counts.
TEST_F(slice_fixture, scans_only_its_range_and_adds_to_counters)
{
    section->counts = {10, 20, 30};
    scan("abc\nabc\nabd\nabc\n", 4, 11, "abc", 0);
    EXPECT_EQ(section->counts.total_xgrams, 12u);
    EXPECT_EQ(section->counts.checked_xgrams, 22u);
    EXPECT_EQ(section->counts.dumped_xgrams, 31u);
    EXPECT_EQ(output.text(), "abc\n");
}

TEST_F(slice_fixture, empty_range_only_resets_state)
{
    section->state.valid_row_limit = 7;
    memset(section->state.previous_line, 'q', sizeof section->state.previous_line);
    EXPECT_FALSE(scan("abc\n", 4, 3, "abc", 0));
    EXPECT_EQ(section->state.valid_row_limit, 1u);
    EXPECT_EQ(section->state.previous_line[0], '\0');
    EXPECT_EQ(counted(), 0u);
}

// The state is fresh for every range: a line left in previous_line by another
// search must not lend its rows (the matrix here holds another x-gram's rows).
TEST_F(slice_fixture, state_from_before_is_not_reused)
{
    scan("abc\n", 0, 3, "xyz", -1);
    EXPECT_EQ(output.text(), "abc\n");
    scan("abc\n", 0, 3, "abc", 0);
    EXPECT_EQ(output.text(), "abc\nabc\n");
}

// Another section met the line that ends the run: this one stops at its next
// line, counts nothing more and writes nothing more.
TEST_F(slice_fixture, stops_when_run_ended_elsewhere)
{
    section->run_ended = true;
    EXPECT_FALSE(scan("abc\nabc\n", 0, 7, "abc", 0));
    EXPECT_EQ(counted(), 0u);
    EXPECT_EQ(output.text(), "");
}

} // namespace
