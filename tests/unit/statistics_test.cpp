// The closing statistics lines, captured from standard output.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>

#include "common/statistics.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

struct performance_case {
    const char* name;
    uint64_t list_file_size;
    uint64_t total_xgrams;
    int32_t first_reading, second_reading;
    const char* kb_per_clock;
    const char* xgrams_per_clock;
};

const performance_case PERFORMANCE_CASES[] = {
    {"worked_example", 10485760, 1000000, 2000, 2511, "20", "1,953"},
    {"equal_readings_divide_by_one", 5000000, 1234567, 300, 300, "4,882", "1,234,567"},
    {"readings_999_apart_divide_by_1000", 1024000000, 7000, 1, 1000, "1,000", "7"},
    {"under_one_kib_is_zero", 1023, 10, 5, 5, "0", "10"},
    {"empty_list", 0, 0, 40, 45, "0", "0"},
    {"clock_set_back_two", 1 << 20, 1000, 1000, 998, "0", "0"},
    // The readings make a divisor of 0: both figures are 0, not a division.
    {"clock_set_back_one_divisor_zero", 1 << 20, 1000, 1000, 999, "0", "0"},
    {"widest_span", UINT64_MAX, UINT64_MAX, INT32_MIN, INT32_MAX, "4,194,303", "4,294,967,295"},
};

// Test names and failure reports show the row's name, not its bytes.
void PrintTo(const performance_case& row, std::ostream* out)
{
    *out << row.name;
}

class clock_performance : public testing::TestWithParam<performance_case> {};

TEST_P(clock_performance, prints_both_lines)
{
    const performance_case& row = GetParam();
    CaptureStdout();
    print_clock_performance(row.list_file_size, row.total_xgrams, row.first_reading, row.second_reading);
    const std::string printed = GetCapturedStdout();
    EXPECT_EQ(printed, std::string("Nearword: Performance: ") + row.kb_per_clock +
                           " KB/clock\nNearword: Performance: " + row.xgrams_per_clock + " xgrams/clock\n");
}

INSTANTIATE_TEST_SUITE_P(cases, clock_performance, testing::ValuesIn(PERFORMANCE_CASES),
                         [](const testing::TestParamInfo<performance_case>& info) { return info.param.name; });

TEST(print_totals, three_grouped_counts_in_order)
{
    CaptureStdout();
    print_totals(1234567, 1000, UINT64_MAX);
    EXPECT_EQ(GetCapturedStdout(), "Nearword: Total/Checked/Dumped xgrams: 1,234,567/1,000/18,446,744,073,709,551,615\n");
}

} // namespace
