// nearword-r1 run as a user runs it: texts, exit statuses, Nearword.txt, and
// agreement with revision 2 on real word lists.
#include <fcntl.h>    /* open */
#include <sys/stat.h> /* mkfifo, mkdir */
#include <sys/wait.h> /* WIFEXITED, WEXITSTATUS */
#include <unistd.h>   /* symlink, ftruncate, pwrite */

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reference.h"
#include "run_program.h"
#include "texts.h"

namespace {

const std::string PROGRAM = "nearword-r1";
const std::string BANNER = BANNER_HEAD "revision 1+++, " COPYLEFT_CLAUSE " 2013-Jan-21.\n";
const std::string USAGE = "Usage: Nearword AtMostLevenshteinDistance xgram xgramfile\n"
                          "Note: Longest xgram could be 128 chars.\n"
                          "Example1: E:\\>Nearword 0 ramjet VORTELMA.wrd\n"
                          "Example2: E:\\>Nearword 3 psychedlicize VORTELMA.wrd\n";
// Left in place before a run, to see whether the run touched Nearword.txt.
const std::string EARLIER_HITS = "from an earlier run\n";

std::string totals_line(const std::string& total, const std::string& checked, const std::string& dumped)
{
    return "Nearword: Total/Checked/Dumped xgrams: " + total + "/" + checked + "/" + dumped + "\n";
}

std::string repeated(const std::string& text, size_t times)
{
    std::string all;
    for (size_t i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(R1Program, AnyOtherArgumentCountPrintsTheUsageAndTouchesNothing)
{
    const std::vector<std::vector<std::string>> argument_lists = {
        {}, {"1"}, {"1", "abc"}, {"1", "abc", "list.txt", "extra"}};
    for (const std::vector<std::string>& arguments : argument_lists) {
        SCOPED_TRACE(std::to_string(arguments.size()) + " arguments");
        scratch_directory directory;
        directory.write_file("list.txt", "abc\n");
        directory.write_file("Nearword.txt", EARLIER_HITS);
        const program_result result = run_program(PROGRAM, arguments, directory.path);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.standard_output, BANNER + USAGE);
        EXPECT_EQ(result.output_file, EARLIER_HITS);
    }
}

// What goes wrong before the scan: the message, status 1, no statistics, and
// Nearword.txt as the case says.
TEST(R1Program, RefusalsPrintOneMessageAndEndWithStatus1)
{
    enum class list_kind { regular, missing, directory, fifo };
    enum class output_kind { earlier_hits, directory };
    struct refusal_case {
        const char* label;
        std::string xgram;
        list_kind list;
        output_kind output;
        std::string message;
        bool output_untouched;
    };
    const refusal_case cases[] = {
        {"an x-gram of 129 bytes", std::string(129, 'a'), list_kind::regular, output_kind::earlier_hits,
         XGRAM_EXCEEDING_TEXT, true},
        {"a list file that does not exist", "abc", list_kind::missing, output_kind::earlier_hits,
         "Nearword: Can't open list.txt file.\n", true},
        {"a directory as the list file", "abc", list_kind::directory, output_kind::earlier_hits,
         "Nearword: Can't open list.txt file.\n", true},
        {"a FIFO as the list file, with no writer", "abc", list_kind::fifo, output_kind::earlier_hits,
         "Nearword: Can't open list.txt file.\n", true},
        {"Nearword.txt cannot be opened", "abc", list_kind::regular, output_kind::directory,
         CANT_OPEN_OUTPUT_TEXT, false},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.label);
        scratch_directory directory;
        const std::string list_path = directory.path + "/list.txt";
        switch (c.list) {
        case list_kind::regular:
            directory.write_file("list.txt", repeated("abc\n", 300));
            break;
        case list_kind::missing:
            break;
        case list_kind::directory:
            ASSERT_EQ(mkdir(list_path.c_str(), 0700), 0);
            break;
        case list_kind::fifo:
            ASSERT_EQ(mkfifo(list_path.c_str(), 0600), 0);
            break;
        }
        const std::string output_path = directory.path + "/Nearword.txt";
        switch (c.output) {
        case output_kind::earlier_hits:
            directory.write_file("Nearword.txt", EARLIER_HITS);
            break;
        case output_kind::directory:
            ASSERT_EQ(mkdir(output_path.c_str(), 0700), 0);
            break;
        }
        const program_result result = run_program(PROGRAM, {"0", c.xgram, "list.txt"}, directory.path);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_output, BANNER + c.message);
        if (c.output_untouched) {
            EXPECT_EQ(result.output_file, EARLIER_HITS);
        }
    }
}

// Nearword.txt on a device that takes no byte: the hits are lost, so the run
// must not end as if complete. Run through the shell, since reading such a
// Nearword.txt back would never end.
TEST(R1Program, AFailedWriteToNearwordTxtEndsWithStatus1AndNoStatistics)
{
    scratch_directory directory;
    directory.write_file("list.txt", repeated("abc\n", 300));
    ASSERT_EQ(symlink("/dev/full", (directory.path + "/Nearword.txt").c_str()), 0);
    const std::string command =
        "cd '" + directory.path + "' && '" + program_path(PROGRAM) + "' 0 abc list.txt > stdout.txt 2>&1";
    const int status = system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(file_bytes(directory.path + "/stdout.txt"), BANNER + CANT_WRITE_OUTPUT_TEXT);
}

// Complete runs of well under a second: the elapsed seconds are taken as 1,
// so the throughput is Total itself.
TEST(R1Program, CompleteRunsPrintTotalsAndTotalAsThroughput)
{
    const std::string x128(128, 'q');
    struct run_case {
        const char* label;
        std::string limit;
        std::string xgram;
        std::string list;
        std::string totals;
        std::string throughput;
        std::string hits;
    };
    const run_case cases[] = {
        {"the empty list file", "0", "abc", "", totals_line("0", "0", "0"), "0", ""},
        {"an x-gram of 128 bytes", "0", x128, x128 + "\n" + x128 + "\r\n" + x128 + "x\r\n",
         totals_line("3", "2", "2"), "3", x128 + "\n" + x128 + "\n"},
        {"the empty x-gram takes lines up to the limit", "1", "", "\n\r\na\nab\r\n", totals_line("4", "2", "2"), "4",
         "\n"
         "a\n"},
        {"a limit of -1 takes every line that has an x-gram", "-1", "abc", "x\nyyyyyyyyyy\n\r\n\nzz\r\n",
         totals_line("5", "4", "4"), "5", "x\nyyyyyyyyyy\n\nzz\n"},
        {"a limit is read as far as its digits go", " +1abc", "abc", "abc\nabd\nax\nb\n", totals_line("4", "3", "2"),
         "4", "abc\nabd\n"},
        {"a limit without digits is 0", "abc", "abc", "abc\nabd\n", totals_line("2", "2", "1"), "2", "abc\n"},
        {"thousands are grouped", "0", "abc", repeated("abc\nxyz\n", 617), totals_line("1,234", "1,234", "617"),
         "1,234", repeated("abc\n", 617)},
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.label);
        scratch_directory directory;
        directory.write_file("list.txt", c.list);
        directory.write_file("Nearword.txt", EARLIER_HITS);
        const program_result result = run_program(PROGRAM, {c.limit, c.xgram, "list.txt"}, directory.path);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.standard_output,
                  BANNER + c.totals + "Nearword: Performance: " + c.throughput + " xgrams/s\n");
        EXPECT_EQ(result.output_file, c.hits);
    }
}

// The line that ends the run comes after more hits than one flush holds:
// every hit reaches Nearword.txt, and no statistics are printed.
TEST(R1Program, ALineOf129BytesEndsTheRunKeepingEveryHitBeforeIt)
{
    scratch_directory directory;
    const std::string list = repeated("abc\nxyz\n", 300) + std::string(129, 'a') + "\n" + "abc\n";
    directory.write_file("list.txt", list);
    directory.write_file("Nearword.txt", EARLIER_HITS);
    const program_result result = run_program(PROGRAM, {"0", "abc", "list.txt"}, directory.path);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, BANNER + XGRAM_EXCEEDING_TEXT);
    EXPECT_EQ(result.output_file, repeated("abc\n", 300));
}

// A line of 4 GiB and three bytes is a long line, not a line of three bytes:
// the count of its bytes must not wrap at 32 bits. The file is sparse, so
// its zero bytes cost no disk.
TEST(R1Program, ALineBeyond4GiBIsOnlyCounted)
{
    scratch_directory directory;
    const std::string list_path = directory.path + "/list.txt";
    const int descriptor = open(list_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(descriptor, 0);
    const off_t line_start = off_t{1} << 32;
    const std::string tail = "abc\nabc\n";
    const bool written = ftruncate(descriptor, line_start) == 0 &&
                         pwrite(descriptor, tail.data(), tail.size(), line_start) ==
                             static_cast<ssize_t>(tail.size());
    close(descriptor);
    if (!written) {
        GTEST_SKIP() << "no room for a sparse file of 4 GiB";
    }
    const program_result result = run_program(PROGRAM, {"0", "abc", "list.txt"}, directory.path);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(mask_performance(result.standard_output),
              BANNER + totals_line("2", "1", "1") + "Nearword: Performance: # xgrams/s\n");
    EXPECT_EQ(result.output_file, "abc\n");
}

std::string with_crlf(const std::string& list)
{
    std::string converted;
    converted.reserve(list.size() + list.size() / 4);
    for (const char byte : list) {
        if (byte == '\n') {
            converted += '\r';
        }
        converted += byte;
    }
    return converted;
}

std::string totals_of(const std::string& standard_output)
{
    const size_t start = standard_output.find("Nearword: Total/");
    return start == std::string::npos ? "" : standard_output.substr(start, standard_output.find('\n', start) - start);
}

// On real word lists, where no line comes near either revision's limit, the
// streaming revision finds what revision 2 finds, in the same file order,
// and what the plain reference finds.
TEST(R1Program, AgreesWithRevision2OnRealWordLists)
{
    const std::string american = file_bytes("/usr/share/dict/american-english-insane");
    const std::string british = file_bytes("/usr/share/dict/british-english-insane");
    ASSERT_FALSE(american.empty());
    ASSERT_FALSE(british.empty());
    struct list_case {
        const char* label;
        std::string list;
    };
    // The second list is longer than revision 2's 8 MiB block.
    const list_case lists[] = {
        {"american-english-insane", american},
        {"both insane lists, over 8 MiB", american + british},
        {"american-english-insane with CR LF", with_crlf(american)},
    };
    struct query {
        const char* limit;
        const char* xgram;
    };
    const query queries[] = {{"0", "ramjet"}, {"2", "psychedlicize"}, {"1", "a"}, {"3", "Nearword"}};
    for (const list_case& l : lists) {
        // Revision 2 allows 126 bytes and revision 1+++ 128: lines of 127 or
        // 128 bytes would rightly differ.
        size_t longest = 0;
        for (size_t start = 0; start < l.list.size();) {
            const size_t end = l.list.find('\n', start);
            longest = std::max(longest, end - start);
            start = end + 1;
        }
        ASSERT_LT(longest, 127u) << l.label;

        scratch_directory directory;
        directory.write_file("list.txt", l.list);
        for (const query& q : queries) {
            SCOPED_TRACE(std::string(l.label) + ": " + q.limit + " " + q.xgram);
            const program_result streamed = run_program(PROGRAM, {q.limit, q.xgram, "list.txt"}, directory.path);
            const program_result blocked =
                run_program("nearword-r2-st", {q.limit, q.xgram, "list.txt"}, directory.path);
            ASSERT_EQ(streamed.exit_status, 0);
            ASSERT_EQ(blocked.exit_status, 0);
            EXPECT_EQ(totals_of(streamed.standard_output), totals_of(blocked.standard_output));
            EXPECT_EQ(streamed.output_file, blocked.output_file);

            const reference_counts expected = reference_run(l.list, q.xgram, atoi(q.limit), 128, false);
            std::string ungrouped = totals_of(streamed.standard_output);
            ungrouped.erase(std::remove(ungrouped.begin(), ungrouped.end(), ','), ungrouped.end());
            EXPECT_EQ(ungrouped + "\n", totals_line(std::to_string(expected.total), std::to_string(expected.checked),
                                                    std::to_string(expected.dumped)));
            std::string expected_hits;
            for (const std::string& hit : expected.hits) {
                expected_hits += hit + "\n";
            }
            EXPECT_EQ(streamed.output_file, expected_hits);
        }
    }
}

} // namespace
