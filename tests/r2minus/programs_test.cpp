// Revision 2-'s two programs run as a user runs them: texts, exit statuses,
// what Nearword.txt holds afterwards, and agreement with revision 2 on real
// word lists.
#include <stdlib.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference.h"
#include "run_program.h"

namespace {

const char* const BANNER = "Nearword, an x-gram suggesteress using Wagner-Fischer Levenshtein Distance, "
                           "revision 2-, copyleft by the Nearword authors 2013-Jan-25.\n";
const char* const USAGE = "Usage: Nearword AtMostLevenshteinDistance xgram xgramfile\n"
                          "Note: Longest xgram could be 126 chars.\n"
                          "Example1: E:\\>Nearword 0 ramjet VORTELMA.wrd\n"
                          "Example2: E:\\>Nearword 3 psychedlicize VORTELMA.wrd\n";
const char* const LIMIT_TEXT = "Nearword: Incoming xgram exceeding the limit.\n";

const std::vector<std::string> PROGRAMS = {"nearword-r2minus-mt", "nearword-r2minus-st"};

bool is_openmp_build(const std::string& program)
{
    return program.size() > 3 && program.compare(program.size() - 3, 3, "-mt") == 0;
}

// The thread lines and the allocation line, with the machine's counts as "#".
std::string start_up_lines(const std::string& program)
{
    const std::string threads = is_openmp_build(program) ? "omp_get_num_procs( ) = #\n"
                                                           "omp_get_max_threads( ) = #\n"
                                                           "Enforcing HEXADECAD i.e. hexadecuple-threads ...\n"
                                                         : "Enforcing MONAD i.e. single-thread ...\n";
    return threads + "Allocating memory 8MB ... OK\n";
}

std::string statistics_lines(const std::string& counts)
{
    return "Nearword: Total/Checked/Dumped xgrams: " + counts +
           "\nNearword: Performance: # KB/clock\nNearword: Performance: # xgrams/clock\n";
}

// Standard output with the performance figures and the thread counts masked.
std::string masked(const std::string& standard_output)
{
    static const std::regex thread_count("(omp_get_(num_procs|max_threads)\\( \\) = )[0-9]+");
    return std::regex_replace(mask_performance(standard_output), thread_count, "$1#");
}

std::string counts_of(const std::string& standard_output)
{
    static const std::regex totals("Total/Checked/Dumped xgrams: ([0-9,]+/[0-9,]+/[0-9,]+)\n");
    std::smatch match;
    return std::regex_search(standard_output, match, totals) ? match[1].str() : "(no totals line)";
}

std::string grouped(uint64_t value)
{
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<size_t>(at), ",");
    }
    return digits;
}

std::string reference_counts_text(const reference_counts& reference)
{
    return grouped(reference.total) + "/" + grouped(reference.checked) + "/" + grouped(reference.dumped);
}

std::string join_lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + '\n';
    }
    return text;
}

// How the list argument is set up in the scratch directory.
enum class list_kind { FILE, MISSING, DIRECTORY, FIFO };
// How Nearword.txt stands before the run.
enum class output_kind { ABSENT, OLD_CONTENT };

struct program_case {
    const char* name;
    std::vector<std::string> arguments; // "LIST" stands for the list file's path
    std::string list;
    list_kind list_setup;
    output_kind output_setup;
    int exit_status;
    std::string standard_output; // after the banner; "START" stands for the start-up lines
    bool output_file_exists;
    std::string output_file;
};

const std::string OLD = "old hits\n";

std::vector<program_case> program_cases()
{
    const std::string x126(126, 'k');
    const std::string x127(127, 'k');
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
        {"no_arguments", {}, "", list_kind::FILE, output_kind::ABSENT, 0, USAGE, false, ""},
        {"one_argument", {"1"}, "", list_kind::FILE, output_kind::ABSENT, 0, USAGE, false, ""},
        {"two_arguments", {"1", "abc"}, "", list_kind::FILE, output_kind::OLD_CONTENT, 0, USAGE, true, OLD},
        {"four_arguments", {"1", "abc", "LIST", "more"}, "abc\n", list_kind::FILE, output_kind::ABSENT, 0, USAGE,
         false, ""},
        {"xgram_of_127_bytes", {"1", x127, "LIST"}, "abc\n", list_kind::FILE, output_kind::OLD_CONTENT, 1,
         LIMIT_TEXT, true, OLD},
        {"xgram_of_126_bytes", {"0", x126, "LIST"}, x126 + "\nabc\n", list_kind::FILE, output_kind::ABSENT, 0,
         "START" + statistics_lines("2/1/1"), true, x126 + "\n"},
        {"empty_xgram", {"1", "", "LIST"}, "\r\na\nab\n", list_kind::FILE, output_kind::ABSENT, 0,
         "START" + statistics_lines("3/2/2"), true, "\na\n"},
        {"limit_without_digits_is_0", {"many", "abc", "LIST"}, "abc\nabd\n", list_kind::FILE, output_kind::ABSENT,
         0, "START" + statistics_lines("2/2/1"), true, "abc\n"},
        {"limit_minus_one_takes_all", {"-1", "abc", "LIST"}, "zzzzzzzzzz\nq\n", list_kind::FILE,
         output_kind::ABSENT, 0, "START" + statistics_lines("2/2/2"), true, "zzzzzzzzzz\nq\n"},
        {"missing_list_file", {"1", "abc", "LIST"}, "", list_kind::MISSING, output_kind::OLD_CONTENT, 1,
         "START" "Nearword: Can't open LIST file.\n", true, OLD},
        {"list_file_is_a_directory", {"1", "abc", "LIST"}, "", list_kind::DIRECTORY, output_kind::OLD_CONTENT, 1,
         "START" "Nearword: Can't open LIST file.\n", true, OLD},
        {"list_file_is_a_fifo", {"1", "abc", "LIST"}, "", list_kind::FIFO, output_kind::OLD_CONTENT, 1,
         "START" "Nearword: Can't open LIST file.\n", true, OLD},
        {"empty_list_file", {"1", "abc", "LIST"}, "", list_kind::FILE, output_kind::OLD_CONTENT, 0,
         "START" + statistics_lines("0/0/0"), true, ""},
        {"fatal_line_before_any_batch", {"1", "abc", "LIST"}, "abc\n" + x127 + "\nabc\n", list_kind::FILE,
         output_kind::OLD_CONTENT, 1, std::string("START") + LIMIT_TEXT, true, ""},
        {"fatal_line_after_full_batches", {"0", "abc", "LIST"}, join_lines(fatal_after_batches), list_kind::FILE,
         output_kind::ABSENT, 1, std::string("START") + LIMIT_TEXT, true, "abc\n"},
        {"one_more_than_a_batch", {"1", "abc", "LIST"}, join_lines(batch_and_one), list_kind::FILE,
         output_kind::ABSENT, 0, "START" + statistics_lines("65,537/65,537/65,537"), true,
         join_lines(batch_and_one)},
        // Zero bytes: the length test sees the whole line, the search and
        // the output only the text before the first zero byte.
        {"zero_byte_line_searched_short", {"1", "axb", "LIST"}, std::string("a\0b\n", 4), list_kind::FILE,
         output_kind::ABSENT, 0, "START" + statistics_lines("1/1/0"), true, ""},
        {"zero_byte_line_fails_length_test", {"1", "ab", "LIST"}, std::string("ab\0cd\n", 6), list_kind::FILE,
         output_kind::ABSENT, 0, "START" + statistics_lines("1/0/0"), true, ""},
        {"zero_byte_line_written_short", {"1", "ab", "LIST"}, std::string("a\0c\n", 4), list_kind::FILE,
         output_kind::ABSENT, 0, "START" + statistics_lines("1/1/1"), true, "a\n"},
    };
}

struct program_param {
    std::string program;
    program_case c;
};

void PrintTo(const program_param& p, std::ostream* os)
{
    *os << p.program << " " << p.c.name;
}

class programs : public ::testing::TestWithParam<program_param> {};

TEST_P(programs, print_exit_and_leave_nearword_txt_as_expected)
{
    const std::string& program = GetParam().program;
    const program_case& c = GetParam().c;
    scratch_directory directory;
    const std::string list_path = directory.path + "/list.txt";
    switch (c.list_setup) {
    case list_kind::FILE:
        directory.write_file("list.txt", c.list);
        break;
    case list_kind::MISSING:
        break;
    case list_kind::DIRECTORY:
        ASSERT_EQ(mkdir(list_path.c_str(), 0700), 0);
        break;
    case list_kind::FIFO:
        ASSERT_EQ(mkfifo(list_path.c_str(), 0600), 0);
        break;
    }
    switch (c.output_setup) {
    case output_kind::ABSENT:
        break;
    case output_kind::OLD_CONTENT:
        directory.write_file("Nearword.txt", OLD);
        break;
    }
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
        if (argument == "LIST") {
            argument = list_path;
        }
    }
    std::string expected_output = std::regex_replace(c.standard_output, std::regex("START"), start_up_lines(program));
    expected_output = std::regex_replace(expected_output, std::regex("LIST"), list_path);

    const program_result result = run_program(program, arguments, directory.path);
    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_EQ(masked(result.standard_output), BANNER + expected_output);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.output_file_exists, c.output_file_exists);
    EXPECT_EQ(result.output_file, c.output_file);
}

std::vector<program_param> program_params()
{
    std::vector<program_param> params;
    for (const std::string& program : PROGRAMS) {
        for (const program_case& c : program_cases()) {
            params.push_back({program, c});
        }
    }
    return params;
}

std::string param_name(const std::string& program, const std::string& rest)
{
    return (is_openmp_build(program) ? "mt_" : "st_") + rest;
}

INSTANTIATE_TEST_SUITE_P(r2minus, programs, ::testing::ValuesIn(program_params()),
                         [](const ::testing::TestParamInfo<program_param>& info) {
                             return param_name(info.param.program, info.param.c.name);
                         });

// Nearword.txt on a device that takes no byte: the hits are lost, so the run
// must not end as if complete. (Run through the shell, since reading such a
// Nearword.txt back would never end.)
TEST(r2minus_programs, failed_write_to_nearword_txt_is_reported)
{
    for (const std::string& program : PROGRAMS) {
        SCOPED_TRACE(program);
        scratch_directory directory;
        const std::string list_path = directory.write_file("list.txt", "abc\nabd\n");
        ASSERT_EQ(symlink("/dev/full", (directory.path + "/Nearword.txt").c_str()), 0);
        const std::string command = "cd '" + directory.path + "' && '" + program_path(program) + "' 1 abc '" +
                                    list_path + "' > stdout.txt 2>&1";
        const int status = system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream in(directory.path + "/stdout.txt");
        std::ostringstream standard_output;
        standard_output << in.rdbuf();
        EXPECT_EQ(masked(standard_output.str()),
                  BANNER + start_up_lines(program) + "Nearword: Can't write Nearword.txt file.\n");
    }
}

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
    std::ifstream in("/usr/share/dict/american-english-insane", std::ios::binary);
    std::ostringstream one;
    one << in.rdbuf();
    std::string list;
    for (int i = 0; i < copies; ++i) {
        list += one.str();
    }
    return list;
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
        EXPECT_EQ(counts_of(result.standard_output), reference_counts_text(reference));
        if (file_order) {
            EXPECT_EQ(result.output_file, join_lines(reference.hits));
        } else {
            EXPECT_EQ(sorted_lines(result.output_file), sorted_lines(join_lines(reference.hits)));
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
