// Test support: what one run of a built program must show, derived from the
// plain reference, for tests that hold many programs against many lists.
#ifndef NEARWORD_TESTS_RUN_EXPECTATIONS_H
#define NEARWORD_TESTS_RUN_EXPECTATIONS_H

#include <stdint.h> /* int32_t, uint64_t */
#include <unistd.h> /* access */

#include <gtest/gtest.h>

#include <string>

#include "number_text.h"
#include "texts.h"
#include "reference.h"
#include "run_program.h"

/*! program_built() : @return true when `program` exists in the build, so a
 *  table over all five programs can skip one that is not built yet. */
inline bool program_built(const std::string& program)
{
    return access(program_path(program).c_str(), X_OK) == 0;
}

inline bool is_revision_1(const std::string& program)
{
    return program == "nearword-r1";
}

inline bool is_revision_2minus(const std::string& program)
{
    return program.rfind("nearword-r2minus", 0) == 0;
}

inline bool is_revision_2(const std::string& program)
{
    return !is_revision_1(program) && !is_revision_2minus(program);
}

/*! max_xgram_length_of() : @return 128 for revision 1+++, 126 otherwise. */
inline int max_xgram_length_of(const std::string& program)
{
    return is_revision_1(program) ? 128 : 126;
}

/*! reference_for() : the reference run with `program`'s line rule, and its
 *  way of searching a line that holds a zero byte. */
inline reference_counts reference_for(const std::string& program, const std::string& list, const std::string& xgram,
                                      int32_t limit)
{
    return reference_run(list, xgram, limit, max_xgram_length_of(program), is_revision_2minus(program));
}

/*! totals_text() : @return the totals line that `counts` must print. */
inline std::string totals_text(const reference_counts& counts)
{
    char total[NUMBER_TEXT_SIZE];
    char checked[NUMBER_TEXT_SIZE];
    char dumped[NUMBER_TEXT_SIZE];
    return std::string("Nearword: Total/Checked/Dumped xgrams: ") + u64_to_grouped_text(counts.total, total, 10) +
           "/" + u64_to_grouped_text(counts.checked, checked, 10) + "/" +
           u64_to_grouped_text(counts.dumped, dumped, 10) + "\n";
}

/*! joined_hits() : @return the hits as Nearword.txt holds them in file order. */
inline std::string joined_hits(const reference_counts& counts)
{
    std::string text;
    for (const std::string& hit : counts.hits) {
        text += hit + "\n";
    }
    return text;
}

/*! ends_with() : @return true when `text` ends with `tail`. */
inline bool ends_with(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

/*! expect_complete_run() :
 *  A run that read the whole list: status 0, nothing on standard error (where
 *  a sanitizer would report), the reference's totals followed by the
 *  revision's performance lines, and the reference's hits in Nearword.txt:
 *  in file order from the builds that search on one thread, as the same set
 *  of lines from the OpenMP builds, whose sections interleave. */
inline void expect_complete_run(const std::string& program, const program_result& result,
                                const reference_counts& expected)
{
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error, "");
    const std::string performance = is_revision_1(program)
                                        ? "Nearword: Performance: # xgrams/s\n"
                                        : "Nearword: Performance: # KB/clock\nNearword: Performance: # xgrams/clock\n";
    const std::string tail = totals_text(expected) + performance;
    const std::string masked = mask_performance(result.standard_output);
    EXPECT_TRUE(ends_with(masked, tail)) << "standard output:\n" << masked << "expected it to end with:\n" << tail;
    ASSERT_TRUE(result.output_file_exists);
    if (ends_with(program, "-mt")) {
        EXPECT_EQ(sorted_lines(result.output_file), sorted_lines(joined_hits(expected)));
    } else {
        EXPECT_EQ(result.output_file, joined_hits(expected));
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
    EXPECT_EQ(result.standard_output.find("Nearword: Total/Checked/Dumped"), std::string::npos);
}

/*! expect_run_ended_by_line() :
 *  A run that met a line breaking the line rule, in a list of fewer than
 *  8 MiB whose lines fill no batch: the message and status of the revision,
 *  and the hits of the lines before that line (revision 2- has searched none
 *  of them yet). */
inline void expect_run_ended_by_line(const std::string& program, const program_result& result,
                                     const reference_counts& expected)
{
    expect_refusal(result, is_revision_2(program) ? 2 : 1, XGRAM_EXCEEDING_TEXT);
    ASSERT_TRUE(result.output_file_exists);
    EXPECT_EQ(result.output_file, is_revision_2minus(program) ? std::string() : joined_hits(expected));
}

#endif
