// What all five programs do alike, run as a user runs them: the usage, the
// refusals, the limit and x-gram arguments, the line rule's ends, the line
// that ends the run, and a Nearword.txt or a standard output that cannot be
// written. One table, every row run for every program; where the programs
// differ, the row takes the difference from the program's record.
#include <stdint.h>   /* int32_t, uint64_t */
#include <sys/stat.h> /* mkdir, mkfifo, lstat */
#include <stdio.h>    /* rename */
#include <unistd.h>   /* link, symlink */

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "program_records.h"
#include "run_program.h"
#include "text_comparison.h"
#include "text_helpers.h"

namespace {

// What the list argument names in the run's directory.
enum class list_setup { regular, missing, directory, fifo };
// How Nearword.txt stands before the run. The last three make it the list
// file itself: list.txt renamed to it (the list argument follows), or a
// symlink or a hard link to list.txt.
enum class output_setup { absent, stale, directory, full_device, the_list, symlink_to_list, hard_link_to_list };

const std::string STALE = "stale hits of an earlier run\n";

// One row for one program. Each row runs once for every list argument and
// every setup of Nearword.txt it names, in a fresh directory each time.
struct run_plan {
    std::vector<std::string> arguments; // "@LIST@" stands for the list argument
    std::string list;                   // the bytes of list.txt, when it is a regular file
    int exit_status;
    std::string printed; // all of standard output; "@LIST@" as in the arguments
    // Nearword.txt after the run; nullopt: as it was before the run.
    std::optional<std::string> output_file;
    std::vector<output_setup> before = {output_setup::stale};
    list_setup list_as = list_setup::regular;
    std::vector<std::string> list_arguments = {"list.txt"}; // "@DIR@" is the run's directory
    // Performance figures compared as printed; otherwise masked as "#".
    bool exact_performance = false;
    std::string standard_error = "";
    // Each run once for every list argument, setup and standard output named.
    std::vector<standard_output_to> standard_outputs = {standard_output_to::captured};
    std::vector<std::string> environment = {}; // added to the run's, "NAME=value"
};

struct run_row {
    const char* name;
    std::function<run_plan(const program_record&)> plan;
};

void PrintTo(const run_row& row, std::ostream* out)
{
    *out << row.name;
}

std::string letters(char letter, size_t count)
{
    return std::string(count, letter);
}

/*! complete() : a run that read the whole list, `hits` in Nearword.txt.
 *  Where the program's rate of a short run is its Total, the figure is
 *  compared too. */
run_plan complete(const program_record& p, std::vector<std::string> arguments, std::string list, uint64_t total,
                  uint64_t checked, std::string hits)
{
    std::string performance = p.performance_lines;
    if (p.rate_is_total_under_a_second) {
        performance.replace(performance.find('#'), 1, grouped(total));
    }
    const uint64_t dumped = lines_of(hits).size();
    return {std::move(arguments),
            std::move(list),
            0,
            p.banner + p.startup_lines + expected_text::totals_line(total, checked, dumped) + performance,
            std::move(hits),
            {output_setup::stale},
            list_setup::regular,
            {"list.txt"},
            p.rate_is_total_under_a_second};
}

/*! refused() : a run that ends after the start-up lines with `message`,
 *  status 1 and no statistics. */
run_plan refused(const program_record& p, std::vector<std::string> arguments, std::string list, std::string message,
                 std::optional<std::string> output_file = std::nullopt)
{
    return {std::move(arguments), std::move(list), 1, p.banner + p.startup_lines + message, std::move(output_file)};
}

run_plan usage(const program_record& p, std::vector<std::string> arguments)
{
    run_plan plan{std::move(arguments), "abc\n", 0, p.banner + p.usage, std::nullopt};
    plan.before = {output_setup::absent, output_setup::stale};
    return plan;
}

run_plan full_device(const program_record& p, const std::string& list, const std::string& limit)
{
    run_plan plan = refused(p, {limit, "abc", "@LIST@"}, list, expected_text::CANT_WRITE_OUTPUT);
    plan.before = {output_setup::full_device};
    return plan;
}

/*! unwritable_standard_output() : `plan` with standard output on a full
 *  device and closed: status 1 and the message on standard error, while
 *  Nearword.txt ends as the plan says. */
run_plan unwritable_standard_output(run_plan plan)
{
    plan.exit_status = 1;
    plan.printed = "";
    plan.standard_error = expected_text::CANT_WRITE_STANDARD_OUTPUT;
    plan.standard_outputs = {standard_output_to::full_device, standard_output_to::closed};
    return plan;
}

/*! stat_as_list() : `plan` with stat() of Nearword.txt reporting the list
 *  file, on another device when `other_device`. */
run_plan stat_as_list(run_plan plan, bool other_device)
{
    plan.environment = {"LD_PRELOAD=" STAT_AS_LIST_LIBRARY, "NEARWORD_STAT_AS=list.txt"};
    if (other_device) {
        plan.environment.push_back("NEARWORD_STAT_OTHER_DEVICE=1");
    }
    plan.list_arguments = {"list.txt", "@DIR@/list.txt"};
    return plan;
}

run_plan list_refused(const program_record& p, list_setup list_as, std::vector<std::string> list_arguments)
{
    run_plan plan = refused(p, {"0", "abc", "@LIST@"}, "", expected_text::cant_open_list("@LIST@"));
    plan.before = {output_setup::absent, output_setup::stale};
    plan.list_as = list_as;
    plan.list_arguments = std::move(list_arguments);
    return plan;
}

const run_row ROWS[] = {
    // Any other count of arguments than three: the usage, status 0, and
    // Nearword.txt neither made nor touched.
    {"usage_without_arguments", [](const program_record& p) { return usage(p, {}); }},
    {"usage_with_one_argument", [](const program_record& p) { return usage(p, {"1"}); }},
    {"usage_with_two_arguments", [](const program_record& p) { return usage(p, {"1", "abc"}); }},
    {"usage_with_four_arguments", [](const program_record& p) { return usage(p, {"1", "abc", "@LIST@", "more"}); }},
    // Standard output that takes no byte: the usage or the statistics are
    // lost, so the run must not end as if complete; Nearword.txt is as the
    // run left it, every hit or untouched.
    {"usage_to_an_unwritable_standard_output",
     [](const program_record& p) { return unwritable_standard_output(usage(p, {"1", "abc"})); }},
    {"complete_run_to_an_unwritable_standard_output",
     [](const program_record& p) {
         return unwritable_standard_output(
             complete(p, {"1", "abc", "@LIST@"}, "abd\nxyz\nabc\n", 3, 3, "abd\nabc\n"));
     }},

    // The x-gram: up to the longest line that is searched, and no longer;
    // the longer one is refused before the start-up lines.
    {"xgram_one_byte_longer_than_the_longest_refused",
     [](const program_record& p) {
         run_plan plan{{"0", letters('a', p.longest_xgram + 1), "@LIST@"},
                       letters('a', p.longest_xgram) + "\n",
                       1,
                       p.banner + expected_text::XGRAM_EXCEEDING,
                       std::nullopt};
         plan.before = {output_setup::absent, output_setup::stale};
         return plan;
     }},
    {"xgram_of_the_longest_length_searched",
     [](const program_record& p) {
         const size_t M = static_cast<size_t>(p.longest_xgram);
         // The line of M bytes, the one of M + 1 ending in a carriage
         // return, one a byte short and one of M + 2 bytes (only counted).
         run_plan plan = complete(p, {"0", letters('a', M), "@LIST@"},
                                  letters('a', M) + "\n" + letters('a', M) + "\r\n" + letters('a', M - 1) + "\n" +
                                      letters('a', M + 1) + "\r\nabc\n",
                                  5, 2, letters('a', M) + "\n" + letters('a', M) + "\n");
         plan.before = {output_setup::absent, output_setup::stale};
         return plan;
     }},
    {"empty_xgram_limit_0",
     [](const program_record& p) { return complete(p, {"0", "", "@LIST@"}, "\n\r\na\nab\r\nab\n", 5, 1, "\n"); }},
    {"empty_xgram_limit_1",
     [](const program_record& p) { return complete(p, {"1", "", "@LIST@"}, "\n\r\na\nab\r\nab\n", 5, 2, "\na\n"); }},

    // The limit: read as far as its digits go, 0 without any, clamped to 32
    // bits, and taken as unsigned by the length test when negative.
    {"limit_without_digits_is_0",
     [](const program_record& p) {
         return complete(p, {"many", "ramjet", "@LIST@"}, "ramjet\nramjets\nramjet\r\nramjez\n", 4, 3,
                         "ramjet\nramjet\n");
     }},
    {"limit_of_letters_is_0",
     [](const program_record& p) { return complete(p, {"abc", "abc", "@LIST@"}, "abc\nabd\n", 2, 2, "abc\n"); }},
    {"limit_with_blanks_and_plus",
     [](const program_record& p) {
         return complete(p, {" +1", "ramjet", "@LIST@"}, "ramjet\nramjets\nramjez\nramjetty\n", 4, 3,
                         "ramjet\nramjets\nramjez\n");
     }},
    {"limit_read_as_far_as_its_digits_go",
     [](const program_record& p) {
         return complete(p, {" +1abc", "abc", "@LIST@"}, "abc\nabd\nax\nb\n", 4, 3, "abc\nabd\n");
     }},
    // Truncated to 32 bits this limit would be 0 and find nothing.
    {"limit_beyond_32_bits_clamped",
     [](const program_record& p) {
         return complete(p, {"4294967296", "abc", "@LIST@"}, "abd\nxyzzy\n", 2, 2, "abd\nxyzzy\n");
     }},
    {"negative_limit_writes_every_checked_line",
     [](const program_record& p) {
         return complete(p, {"-1", "abc", "@LIST@"}, "x\nyyyyyyyyyy\n\r\n\nzz\r\nzzzzzzzzzz\nq\n", 7, 6,
                         "x\nyyyyyyyyyy\n\nzz\nzzzzzzzzzz\nq\n");
     }},

    // The list.
    {"hits_in_file_order",
     [](const program_record& p) {
         return complete(p, {"1", "abc", "@LIST@"}, "abd\nxyz\nabc\nzbc\nab\nb\n", 6, 5, "abd\nabc\nzbc\nab\n");
     }},
    {"thousands_are_grouped",
     [](const program_record& p) {
         return complete(p, {"0", "abc", "@LIST@"}, repeated("abc\nxyz\n", 617), 1234, 1234,
                         repeated("abc\n", 617));
     }},
    {"list_file_empty",
     [](const program_record& p) {
         run_plan plan = complete(p, {"0", "abc", "@LIST@"}, "", 0, 0, "");
         std::string zero_figures = p.performance_lines;
         for (size_t at; (at = zero_figures.find('#')) != std::string::npos;) {
             zero_figures.replace(at, 1, "0");
         }
         plan.printed = p.banner + p.startup_lines + expected_text::totals_line(0, 0, 0) + zero_figures;
         plan.exact_performance = true;
         plan.before = {output_setup::absent, output_setup::stale};
         return plan;
     }},
    {"last_line_without_line_feed",
     [](const program_record& p) { return complete(p, {"0", "abc", "@LIST@"}, "abc\nabc", 1, 1, "abc\n"); }},
    {"only_line_without_line_feed",
     [](const program_record& p) { return complete(p, {"0", "abc", "@LIST@"}, "abc", 0, 0, ""); }},
    // Zero bytes: the length test sees the whole line, Nearword.txt the text
    // before the first zero byte, and the search whichever the record says.
    {"zero_byte_inside_a_line_searched",
     [](const program_record& p) {
         const bool whole = p.zero_byte == zero_byte_rule::searched_as_a_byte;
         return complete(p, {"1", "axb", "@LIST@"}, std::string("a\0b\n", 4), 1, 1, whole ? "a\n" : "");
     }},
    {"zero_byte_line_fails_length_test",
     [](const program_record& p) {
         return complete(p, {"1", "ab", "@LIST@"}, std::string("ab\0cd\n", 6), 1, 0, "");
     }},
    {"zero_byte_line_written_short",
     [](const program_record& p) {
         const bool whole = p.zero_byte == zero_byte_rule::searched_as_a_byte;
         return complete(p, {"1", "ab", "@LIST@"}, std::string("a\0c\n", 4), 1, 1, whole ? "" : "a\n");
     }},

    // A line of M + 1 bytes without a carriage return ends the run, after
    // more hits than one flush or write piece holds: the program's status
    // and message, no statistics, and the hits that the record says it keeps.
    {"line_ending_the_run_keeps_what_the_revision_keeps",
     [](const program_record& p) {
         return run_plan{{"0", "abc", "@LIST@"},
                         repeated("abc\nabd\nxyz\n", 300) + letters('z', p.longest_xgram + 1) + "\nabc\n",
                         p.ending_line_status,
                         p.banner + p.startup_lines + expected_text::XGRAM_EXCEEDING,
                         p.ending_line_keeps_hits == ending_line_keeps::every_hit_before_it
                             ? repeated("abc\n", 300)
                             : std::string()};
     }},

    // A list file that cannot be opened: after the start-up lines, by the
    // name it was given.
    {"list_file_missing",
     [](const program_record& p) {
         return list_refused(p, list_setup::missing, {"no such list.txt", "./missing.txt", "@DIR@/list.txt"});
     }},
    {"list_file_is_a_directory",
     [](const program_record& p) { return list_refused(p, list_setup::directory, {"list.txt", "@DIR@/list.txt"}); }},
    // Nobody writes to the FIFO, so a program that waited for a writer
    // would hang until the time limit.
    {"list_file_is_a_fifo",
     [](const program_record& p) { return list_refused(p, list_setup::fifo, {"list.txt", "@DIR@/list.txt"}); }},

    // The heap block refused (a shim refuses exactly its request): the
    // refusal after the allocation line, status 1, and no file opened. A
    // program without a heap block runs as ever under the shim.
    {"heap_block_refused",
     [](const program_record& p) {
         run_plan plan = p.heap_block_refused_lines.empty()
                             ? complete(p, {"1", "abc", "@LIST@"}, "abd\nxyz\n", 2, 2, "abd\n")
                             : run_plan{{"1", "abc", "@LIST@"}, "abd\nxyz\n", 1,
                                        p.banner + p.heap_block_refused_lines, std::nullopt};
         plan.before = {output_setup::absent, output_setup::stale};
         plan.environment = {"LD_PRELOAD=" DENY_HEAP_BLOCK_LIBRARY};
         return plan;
     }},

    // Nearword.txt that is the list file: opening it for writing would empty
    // the list before a byte of it was read, and the empty run would pass for
    // a complete one. Refused where Nearword.txt would be opened, the list
    // kept as it was.
    {"nearword_txt_is_the_list_file",
     [](const program_record& p) {
         const std::string list = "speling\nspelling\nspieling\n";
         run_plan plan = refused(p, {"1", "speling", "@LIST@"}, list, expected_text::OUTPUT_IS_LIST, list);
         plan.before = {output_setup::the_list, output_setup::symlink_to_list, output_setup::hard_link_to_list};
         plan.list_arguments = {"list.txt", "@DIR@/list.txt"};
         return plan;
     }},
    // A file is the list only when device and inode number both match: a
    // Nearword.txt with the list's inode number on another file system (a
    // shim reports it so) is another file, and replaced. The same report on
    // the list's own device is refused, which shows the shim at work.
    {"nearword_txt_with_the_lists_inode_on_another_device",
     [](const program_record& p) {
         return stat_as_list(complete(p, {"1", "speling", "@LIST@"}, "speling\nspelling\nxyz\n", 3, 2,
                                      "speling\nspelling\n"),
                             true);
     }},
    {"nearword_txt_reported_as_the_list_file",
     [](const program_record& p) {
         return stat_as_list(
             refused(p, {"1", "speling", "@LIST@"}, "speling\nspelling\nxyz\n", expected_text::OUTPUT_IS_LIST),
             false);
     }},

    // Nearword.txt that cannot be opened, or that takes no byte: the hits are
    // lost, so the run must not end as if complete. With one hit only the
    // close fails; with far more than a stream buffer holds, the writes fail
    // during the run (and revision 1+++ flushes after the 255th).
    {"nearword_txt_is_a_directory",
     [](const program_record& p) {
         run_plan plan = refused(p, {"0", "abc", "@LIST@"}, repeated("abc\n", 300), expected_text::CANT_OPEN_OUTPUT);
         plan.before = {output_setup::directory};
         return plan;
     }},
    {"nearword_txt_on_a_full_device_1_hit", [](const program_record& p) { return full_device(p, "abc\n", "0"); }},
    {"nearword_txt_on_a_full_device_2_hits",
     [](const program_record& p) { return full_device(p, "abc\nabd\n", "1"); }},
    {"nearword_txt_on_a_full_device_300_hits",
     [](const program_record& p) { return full_device(p, repeated("abc\nabd\n", 150), "1"); }},
    {"nearword_txt_on_a_full_device_20000_hits",
     [](const program_record& p) { return full_device(p, repeated("abc\n", 20000), "0"); }},
};

std::string replaced(std::string text, const std::string& token, const std::string& by)
{
    for (size_t at = 0; (at = text.find(token, at)) != std::string::npos; at += by.size()) {
        text.replace(at, token.size(), by);
    }
    return text;
}

const char* setup_name(output_setup setup)
{
    switch (setup) {
    case output_setup::absent:
        return "no Nearword.txt";
    case output_setup::stale:
        return "a stale Nearword.txt";
    case output_setup::directory:
        return "Nearword.txt a directory";
    case output_setup::full_device:
        return "Nearword.txt on /dev/full";
    case output_setup::the_list:
        return "the list named Nearword.txt";
    case output_setup::symlink_to_list:
        return "Nearword.txt a symlink to the list";
    case output_setup::hard_link_to_list:
        return "Nearword.txt a hard link to the list";
    }
    return "";
}

const char* standard_output_name(standard_output_to standard_output)
{
    switch (standard_output) {
    case standard_output_to::captured:
        return "standard output captured";
    case standard_output_to::full_device:
        return "standard output on /dev/full";
    case standard_output_to::closed:
        return "standard output closed";
    }
    return "";
}

// Long enough for any row on a loaded machine; a run that blocks on a FIFO
// would take for ever.
constexpr int TIMEOUT_SECONDS = 120;

/*! run_once() : one run of `plan` for `program`, with the list argument,
 *  the setup of Nearword.txt and the standard output given. */
void run_once(const program_record& program, const run_plan& plan, const std::string& list_argument_form,
              output_setup before, standard_output_to standard_output)
{
    scratch_directory scratch;
    std::string list_argument = replaced(list_argument_form, "@DIR@", scratch.path);
    SCOPED_TRACE("list argument \"" + list_argument + "\", " + setup_name(before) + ", " +
                 standard_output_name(standard_output));
    const std::string list_path = scratch.path + "/list.txt";
    switch (plan.list_as) {
    case list_setup::regular:
        scratch.write_file("list.txt", plan.list);
        break;
    case list_setup::missing:
        break;
    case list_setup::directory:
        ASSERT_EQ(mkdir(list_path.c_str(), 0700), 0);
        break;
    case list_setup::fifo:
        ASSERT_EQ(mkfifo(list_path.c_str(), 0600), 0);
        break;
    }
    const std::string output_path = scratch.path + "/Nearword.txt";
    switch (before) {
    case output_setup::absent:
        break;
    case output_setup::stale:
        scratch.write_file("Nearword.txt", STALE);
        break;
    case output_setup::directory:
        ASSERT_EQ(mkdir(output_path.c_str(), 0700), 0);
        break;
    case output_setup::full_device:
        ASSERT_EQ(symlink("/dev/full", output_path.c_str()), 0);
        break;
    case output_setup::the_list:
        ASSERT_EQ(rename(list_path.c_str(), output_path.c_str()), 0);
        list_argument = replaced(list_argument, "list.txt", "Nearword.txt");
        break;
    case output_setup::symlink_to_list:
        ASSERT_EQ(symlink("list.txt", output_path.c_str()), 0);
        break;
    case output_setup::hard_link_to_list:
        ASSERT_EQ(link(list_path.c_str(), output_path.c_str()), 0);
        break;
    }
    std::vector<std::string> arguments;
    for (const std::string& argument : plan.arguments) {
        arguments.push_back(replaced(argument, "@LIST@", list_argument));
    }

    bool timed_out = false;
    const program_result result = run_program_guarded(program.name, arguments, scratch.path, TIMEOUT_SECONDS,
                                                      timed_out, plan.environment, standard_output);
    ASSERT_FALSE(timed_out) << "the run did not end";
    EXPECT_EQ(result.standard_error, plan.standard_error);
    EXPECT_EQ(result.exit_status, plan.exit_status);
    std::string printed = mask_thread_counts(result.standard_output);
    if (!plan.exact_performance) {
        printed = mask_performance(printed);
    }
    EXPECT_SAME_TEXT(printed, replaced(plan.printed, "@LIST@", list_argument));

    struct stat status;
    switch (before) {
    case output_setup::directory:
        ASSERT_EQ(lstat(output_path.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode)) << "Nearword.txt was replaced";
        break;
    case output_setup::full_device:
        ASSERT_EQ(lstat(output_path.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode)) << "Nearword.txt was replaced";
        break;
    case output_setup::symlink_to_list:
        ASSERT_EQ(lstat(output_path.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode)) << "Nearword.txt was replaced";
        EXPECT_SAME_TEXT(read_file(list_path), plan.list) << "the list was changed";
        break;
    case output_setup::the_list:
    case output_setup::hard_link_to_list:
        EXPECT_SAME_TEXT(read_file(output_path), plan.list) << "the list was changed";
        break;
    case output_setup::absent:
    case output_setup::stale:
        if (plan.output_file.has_value()) {
            EXPECT_TRUE(result.output_file_exists);
            EXPECT_SAME_TEXT(result.output_file, *plan.output_file);
        } else if (before == output_setup::stale) {
            EXPECT_SAME_TEXT(result.output_file, STALE) << "Nearword.txt was touched";
        } else {
            EXPECT_FALSE(result.output_file_exists) << "Nearword.txt was made";
        }
        break;
    }
}

class shared_behaviour : public testing::TestWithParam<std::tuple<run_row, program_record>> {};

TEST_P(shared_behaviour, as_the_record_says)
{
    const program_record& program = std::get<1>(GetParam());
    const run_plan plan = std::get<0>(GetParam()).plan(program);
    for (const std::string& list_argument_form : plan.list_arguments) {
        for (const output_setup before : plan.before) {
            for (const standard_output_to standard_output : plan.standard_outputs) {
                run_once(program, plan, list_argument_form, before, standard_output);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(every_program, shared_behaviour,
                         testing::Combine(testing::ValuesIn(ROWS), testing::ValuesIn(all_programs())),
                         [](const testing::TestParamInfo<std::tuple<run_row, program_record>>& info) {
                             return test_name(std::string(std::get<0>(info.param).name) + "_" +
                                              std::get<1>(info.param).name);
                         });

} // namespace
