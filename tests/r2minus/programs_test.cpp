// Revision 2-'s two programs end to end where the revision is one of its
// own: full batches and the hand-over to the master, and agreement with
// revision 2 on real word lists.
#include <stdlib.h> /* atoi */

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_records.h"
#include "reference.h"
#include "run_program.h"
#include "text_comparison.h"
#include "text_helpers.h"

namespace {

struct batch_case {
    const char* name;
    std::vector<std::string> lines;
    int32_t limit;
    int exit_status;
    std::string printed;     // after the banner and the start-up lines, and before
                             // the performance lines of a complete run
    std::string output_file; // Nearword.txt, created by the run
};

std::vector<batch_case> batch_cases()
{
    // A full batch of hits and one more: the last line, searched by the
    // master after the sections, is the last line of Nearword.txt.
    std::vector<std::string> batch_and_one(65536, "abd");
    batch_and_one.push_back("abc");
    // Two full batches are searched (their one hit stays), then the line
    // that ends the run comes while the third batch waits with a hit.
    std::vector<std::string> fatal_after_batches = {"abc"};
    fatal_after_batches.insert(fatal_after_batches.end(), 2 * 65536, "abd");
    fatal_after_batches.push_back("abc");
    fatal_after_batches.push_back(std::string(127, 'q'));
    return {
        {"fatal_line_after_full_batches", fatal_after_batches, 0, 1, expected_text::XGRAM_EXCEEDING, "abc\n"},
        {"one_more_than_a_batch", batch_and_one, 1, 0,
         expected_text::totals_line(65537, 65537, 65537), join_lines(batch_and_one)},
    };
}

struct batch_param {
    const program_record* program;
    batch_case c;
};

void PrintTo(const batch_param& p, std::ostream* os)
{
    *os << p.program->name << " " << p.c.name;
}

class programs : public ::testing::TestWithParam<batch_param> {};

TEST_P(programs, print_exit_and_leave_nearword_txt_as_expected)
{
    const program_record& program = *GetParam().program;
    const batch_case& c = GetParam().c;
    scratch_directory directory;
    const std::string list_path = directory.write_file("list.txt", join_lines(c.lines));
    const program_result result = run_program(program.name, {std::to_string(c.limit), "abc", list_path}, directory.path);
    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_SAME_TEXT(mask_thread_counts(mask_performance(result.standard_output)),
                     program.banner + program.startup_lines + c.printed +
                         (c.exit_status == 0 ? program.performance_lines : std::string()));
    EXPECT_EQ(result.standard_error, "");
    EXPECT_TRUE(result.output_file_exists);
    EXPECT_SAME_TEXT(result.output_file, c.output_file);
}

std::vector<batch_param> batch_params()
{
    std::vector<batch_param> params;
    for (const char* name : {"nearword-r2minus-mt", "nearword-r2minus-st"}) {
        for (const batch_case& c : batch_cases()) {
            params.push_back({&program_named(name), c});
        }
    }
    return params;
}

INSTANTIATE_TEST_SUITE_P(r2minus, programs, ::testing::ValuesIn(batch_params()),
                         [](const ::testing::TestParamInfo<batch_param>& info) {
                             return (info.param.program->openmp_build ? "mt_" : "st_") + std::string(info.param.c.name);
                         });

// Revision 2- against revision 2 and the plain reference on real word lists:
// the same counts and the same set of hits, in both builds, on one thread and
// on the runtime's default team. A list over 8 MiB gives revision 2 full
// blocks and revision 2- several batches.
struct real_list_param {
    const char* name;
    int copies;                // of the word list, one after another
    const char* xgram;
    const char* limit;
    const char* build;         // "mt" or "st"
    const char* omp_threads;   // OMP_NUM_THREADS, or "" for the default
};

std::string word_list(int copies)
{
    return repeated(read_file("/usr/share/dict/american-english-insane"), static_cast<size_t>(copies));
}

void PrintTo(const real_list_param& p, std::ostream* os)
{
    *os << p.name;
}

class real_lists : public ::testing::TestWithParam<real_list_param> {};

TEST_P(real_lists, revision_2minus_agrees_with_revision_2_and_the_reference)
{
    const real_list_param& p = GetParam();
    const std::string list = word_list(p.copies);
    ASSERT_GT(list.size(), 6000000u) << "wamerican-insane is not installed";
    scratch_directory directory;
    const std::string list_path = directory.write_file("list.txt", list);
    const reference_counts reference = reference_run(list, p.xgram, atoi(p.limit), 126, true);
    ASSERT_GT(reference.dumped, 0u);

    std::vector<std::string> environment;
    if (*p.omp_threads != '\0') {
        environment.push_back(std::string("OMP_NUM_THREADS=") + p.omp_threads);
    }
    // One thread, or no OpenMP, keeps file order; a team interleaves batches' hits.
    const bool file_order = std::string(p.build) == "st" || std::string(p.omp_threads) == "1";
    for (const char* revision : {"nearword-r2minus-", "nearword-r2-"}) {
        const std::string program = revision + std::string(p.build);
        SCOPED_TRACE(program);
        const program_result result = run_program(program, {p.limit, p.xgram, list_path}, directory.path, environment);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(totals_of(result.standard_output),
                  expected_text::totals_line(reference.total, reference.checked, reference.dumped));
        if (file_order) {
            EXPECT_SAME_TEXT(result.output_file, join_lines(reference.hits));
        } else {
            EXPECT_SAME_TEXT(sorted_text(result.output_file), sorted_text(join_lines(reference.hits)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    r2minus, real_lists,
    ::testing::Values(real_list_param{"insane_mt_one_thread", 1, "ramjet", "2", "mt", "1"},
                      real_list_param{"insane_mt_default", 1, "ramjet", "2", "mt", ""},
                      real_list_param{"insane_st", 1, "ramjet", "2", "st", ""},
                      real_list_param{"copies_mt_one_thread", 2, "colour", "2", "mt", "1"},
                      real_list_param{"copies_mt_default", 2, "colour", "2", "mt", ""},
                      real_list_param{"copies_st", 2, "colour", "2", "st", ""}),
    [](const ::testing::TestParamInfo<real_list_param>& info) { return std::string(info.param.name); });

} // namespace
