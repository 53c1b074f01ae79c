// Test support: what one run of a built program must show, from its record
// and the plain reference, for tests that hold many programs against many
// lists.
#ifndef NEARWORD_TESTS_RUN_EXPECTATIONS_H
#define NEARWORD_TESTS_RUN_EXPECTATIONS_H

#include <stdint.h> /* int32_t */

#include <gtest/gtest.h>

#include <string>

#include "program_records.h"
#include "reference.h"
#include "run_program.h"
#include "text_comparison.h"
#include "text_helpers.h"

/*! reference_for() : the reference run with `program`'s line rule and its
 *  way of searching a line that holds a zero byte. */
inline reference_counts reference_for(const program_record& program, const std::string& list,
                                      const std::string& xgram, int32_t limit)
{
    return reference_run(list, xgram, limit, program.longest_xgram,
                         program.zero_byte == zero_byte_rule::ends_the_search);
}

/*! totals_text() : @return the totals line that `counts` must print. */
inline std::string totals_text(const reference_counts& counts)
{
    return expected_text::totals_line(counts.total, counts.checked, counts.dumped);
}

/*! expect_complete_run() :
 *  A run that read the whole list: status 0, nothing on standard error (where
 *  a sanitizer would report), the reference's totals followed by the
 *  program's performance lines, and the reference's hits in Nearword.txt:
 *  in file order from the builds that search on one thread, as the same set
 *  of lines from the OpenMP builds, whose sections interleave. */
inline void expect_complete_run(const program_record& program, const program_result& result,
                                const reference_counts& expected)
{
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error, "");
    const std::string tail = totals_text(expected) + program.performance_lines;
    const std::string masked = mask_performance(result.standard_output);
    EXPECT_TRUE(ends_with(masked, tail)) << "standard output:\n" << masked << "expected it to end with:\n" << tail;
    ASSERT_TRUE(result.output_file_exists);
    if (program.openmp_build) {
        EXPECT_SAME_TEXT(sorted_text(result.output_file), sorted_text(join_lines(expected.hits)));
    } else {
        EXPECT_SAME_TEXT(result.output_file, join_lines(expected.hits));
    }
}

/*! expect_refusal() :
 *  A run that ends early: the status, nothing on standard error, `message`
 *  as the last text on standard output and no statistics. */
inline void expect_refusal(const program_result& result, int exit_status, const std::string& message)
{
    EXPECT_EQ(result.exit_status, exit_status);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_TRUE(ends_with(result.standard_output, message)) << "standard output:\n" << result.standard_output;
    EXPECT_EQ(result.standard_output.find(TOTALS_LINE_HEAD), std::string::npos);
}

/*! expect_run_ended_by_line() :
 *  A run that met a line breaking the line rule, in a list of fewer than
 *  8 MiB whose lines fill no batch: the program's message and status, and
 *  the hits it keeps of the lines before that line. */
inline void expect_run_ended_by_line(const program_record& program, const program_result& result,
                                     const reference_counts& expected)
{
    expect_refusal(result, program.ending_line_status, expected_text::XGRAM_EXCEEDING);
    ASSERT_TRUE(result.output_file_exists);
    EXPECT_SAME_TEXT(result.output_file, program.ending_line_keeps_hits == ending_line_keeps::every_hit_before_it
                                             ? join_lines(expected.hits)
                                             : std::string());
}

#endif
