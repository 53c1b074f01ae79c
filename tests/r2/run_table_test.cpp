// Revision 2 end to end, both builds: one row a case, each in a fresh scratch
// directory and each its own CTest case, since every run waits up to a second.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "r2_expectations.h"
#include "run_program.h"

namespace {

// Runs the two revision 2 programs over a table of command lines and list files, and compares exit
// status, standard output, standard error and Nearword.txt with what each row expects. The two
// enums choose what the test body sets up before the run: the kind of object the list argument
// names, and the state Nearword.txt starts in. The body then starts the program under a time
// limit, masks the figures that vary between machines, and puts the expected text together from
// the banner, the start-up lines and the row's own text. The state Nearword.txt started in also
// decides how it is checked afterwards.
enum class list_kind { regular, directory, fifo };
// The starting state is what makes "left alone" testable: an absent file must not appear, a stale
// one must keep its bytes, and a link to the full device must still be a link.
enum class output_kind { absent, stale, full_device };

// No row may expect exactly this text as its output, or a file left untouched would look the same
// as one written correctly.
const std::string STALE = "stale hits of an earlier run\n";

const std::string USAGE = "Usage: Nearword AtMostLevenshteinDistance xgram xgramfile\n"
                          "Note1: Longest xgram could be 126 chars.\n"
                          "Note2: Revision 1+++ is good but parses and searches the lines single-threadedly, it is "
                          "SLOW!\n"
                          "       Revision 2- is good but parses the lines single-threadedly and searches the lines "
                          "multi-threadedly.\n"
                          "       The damage is undone in r.2, parsing (as well as searching) is made by those 16 "
                          "threads.\n"
                          "Note3: Each line should end with [CR]LF, that is Windows or/and UNIX style.\n"
                          "Example1: E:\\>Nearword 0 ramjet VORTELMA.wrd\n"
                          "Example2: E:\\>Nearword 3 psychedlicize VORTELMA.wrd\n";

// Rows fill these members by position, so a new member belongs at the end with a default value;
// inserted earlier, it would shift the values of every row.
struct run_case {
    const char* name;
    std::vector<std::string> arguments;
    std::string list; // the bytes of list.txt, written for every row
    int exit_status;
    bool startup;       // the thread and allocation lines precede `printed`
    std::string printed; // standard output after the banner (and the start-up lines)
    // An empty string is not nullopt: it demands that the file exists and holds nothing, so the
    // stale text must be gone. Rows on the full device never have this member read.
    std::optional<std::string> output_file; // nullopt: Nearword.txt left as it was
    output_kind output = output_kind::stale;
    list_kind list_as = list_kind::regular; // what the third argument names, besides list.txt
    // Set where the performance figures are predictable, as for an empty list, where both are 0;
    // the real digits are then compared instead of "#".
    bool exact_performance = false;
};

std::string repeat(const std::string& text, size_t count)
{
    std::string result;
    for (size_t i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

// Both strings must stay above CASES: objects at namespace scope in one source file are
// initialised in order of definition, and the rows copy from these.
const std::string A126(126, 'a');
const std::string A127(127, 'a');

// Totals read total/checked/dumped. In hits_in_file_order, limit 1 against "abc" gives 6/5/4: "b"
// is two bytes shorter and goes unchecked, "xyz" is checked but three edits away, and the other
// four are written.
const run_case CASES[] = {
    {"usage_without_arguments", {}, "", 0, false, USAGE, std::nullopt, output_kind::absent},
    {"usage_with_one_argument", {"0"}, "", 0, false, USAGE, std::nullopt},
    {"usage_with_two_arguments", {"0", "abc"}, "", 0, false, USAGE, std::nullopt, output_kind::absent},
    {"usage_with_four_arguments", {"0", "abc", "list.txt", "more"}, "abc\n", 0, false, USAGE, std::nullopt},
    {"xgram_of_126_bytes", {"0", A126, "list.txt"}, A126 + "\n" + A126.substr(1) + "\n", 0, true,
     totals_lines(2, 1, 1), A126 + "\n"},
    {"xgram_of_127_bytes_refused", {"0", A127, "list.txt"}, A126 + "\n", 1, false, LIMIT_TEXT, std::nullopt},
    {"empty_xgram", {"0", "", "list.txt"}, "\n\r\na\nab\r\n", 0, true, totals_lines(4, 1, 1), "\n"},
    {"limit_without_digits_is_0", {"many", "ramjet", "list.txt"}, "ramjet\nramjets\nramjet\r\nramjez\n", 0, true,
     totals_lines(4, 3, 2), "ramjet\nramjet\n"},
    {"limit_with_blanks_and_plus", {" +1", "ramjet", "list.txt"}, "ramjet\nramjets\nramjez\nramjetty\n", 0, true,
     totals_lines(4, 3, 3), "ramjet\nramjets\nramjez\n"},
    // Truncated to 32 bits this limit would be 0 and find nothing.
    {"limit_beyond_32_bits_clamped", {"4294967296", "abc", "list.txt"}, "abd\nxyzzy\n", 0, true,
     totals_lines(2, 2, 2), "abd\nxyzzy\n"},
    {"negative_limit_writes_every_checked_line", {"-1", "abc", "list.txt"}, "x\nyyyyyyyyyy\n\r\n\nzz\r\n", 0, true,
     totals_lines(5, 4, 4), "x\nyyyyyyyyyy\n\nzz\n"},
    {"hits_in_file_order", {"1", "abc", "list.txt"}, "abd\nxyz\nabc\nzbc\nab\nb\n", 0, true,
     totals_lines(6, 5, 4), "abd\nabc\nzbc\nab\n"},
    {"list_file_missing", {"0", "abc", "no such list.txt"}, "", 1, true, "Nearword: Can't open no such list.txt file.\n",
     std::nullopt},
    {"list_file_missing_output_absent", {"0", "abc", "./missing.txt"}, "", 1, true,
     "Nearword: Can't open ./missing.txt file.\n", std::nullopt, output_kind::absent},
    {"list_file_empty", {"0", "abc", "list.txt"}, "", 0, true,
     "Nearword: Total/Checked/Dumped xgrams: 0/0/0\nNearword: Performance: 0 KB/clock\n"
     "Nearword: Performance: 0 xgrams/clock\n",
     "", output_kind::stale, list_kind::regular, true},
    {"last_line_without_line_feed", {"0", "abc", "list.txt"}, "abc\nabc", 0, true, totals_lines(1, 1, 1), "abc\n"},
    {"only_line_without_line_feed", {"0", "abc", "list.txt"}, "abc", 0, true, totals_lines(0, 0, 0), ""},
    {"fatal_line_keeps_earlier_hits", {"0", "abc", "list.txt"},
     "abc\nabd\n" + std::string(127, 'z') + "\nabc\n", 2, true, LIMIT_TEXT, "abc\n"},
    {"line_of_127_bytes_ending_in_cr_searched", {"0", A126, "list.txt"}, A126 + "\r\n" + A127 + "\r\n", 0, true,
     totals_lines(2, 1, 1), A126 + "\n"},
    {"list_is_directory", {"0", "abc", "subdir"}, "", 1, true, "Nearword: Can't open subdir file.\n", std::nullopt,
     output_kind::absent, list_kind::directory},
    {"list_is_fifo", {"0", "abc", "fifo"}, "", 1, true, "Nearword: Can't open fifo file.\n", std::nullopt,
     output_kind::stale, list_kind::fifo},
    // The one hit waits in the stream's buffer: only the close can fail.
    {"output_on_full_device_fails_at_close", {"0", "abc", "list.txt"}, "abc\n", 1, true,
     "Nearword: Can't write Nearword.txt file.\n", std::nullopt, output_kind::full_device},
    // Far more hits than a stream buffer holds: writes fail during the run.
    {"output_on_full_device_fails_while_writing", {"0", "abc", "list.txt"}, repeat("abc\n", 20000), 1, true,
     "Nearword: Can't write Nearword.txt file.\n", std::nullopt, output_kind::full_device},
};

// Long enough for any row on a loaded machine; a run that blocks on a FIFO
// would take forever.
constexpr int TIMEOUT_SECONDS = 60;

// Test names and failure reports show the row's name, not its bytes.
void PrintTo(const run_case& row, std::ostream* out)
{
    *out << row.name;
}

class r2_run : public testing::TestWithParam<std::tuple<run_case, const char*>> {};

TEST_P(r2_run, prints_exits_and_writes_as_expected)
{
    const run_case& row = std::get<0>(GetParam());
    const std::string program = std::get<1>(GetParam());
    scratch_directory scratch;
    // Written even when the argument names something else, so a missing list, a directory or a
    // FIFO is refused while a readable list.txt lies beside it.
    scratch.write_file("list.txt", row.list);
    if (row.list_as == list_kind::directory) {
        ASSERT_EQ(mkdir((scratch.path + "/subdir").c_str(), 0700), 0);
    } else if (row.list_as == list_kind::fifo) {
        // Nothing ever opens the writing end, so a program that simply opened this for reading
        // would block; the time limit turns that into a failure.
        ASSERT_EQ(mkfifo((scratch.path + "/fifo").c_str(), 0600), 0);
    }
    const std::string output_path = scratch.path + "/Nearword.txt";
    if (row.output == output_kind::stale) {
        scratch.write_file("Nearword.txt", STALE);
    } else if (row.output == output_kind::full_device) {
        // Every write that reaches /dev/full fails for lack of space, which gives a write error
        // without filling a disk.
        ASSERT_EQ(symlink("/dev/full", output_path.c_str()), 0);
    }

    bool timed_out = false;
    const program_result result =
        run_program_guarded(program, row.arguments, scratch.path, TIMEOUT_SECONDS, timed_out);
    // An assertion rather than an expectation: after a timeout, comparing the result would only
    // add misleading failures.
    ASSERT_FALSE(timed_out) << "the run did not end";
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, row.exit_status);
    // Harmless for the single-thread build, whose start-up text has no such counts to match.
    std::string printed = mask_thread_counts(result.standard_output);
    if (!row.exact_performance) {
        printed = mask_performance(printed);
    }
    // The parentheses are needed because + binds tighter than ?:. A usage row expects the banner
    // and its own text only, while a missing list still expects the start-up lines in between.
    EXPECT_EQ(printed, R2_BANNER + (row.startup ? startup_lines(program) : "") + row.printed);

    // This case has to come first: its rows also hold nullopt, and would otherwise end in the last
    // branch, which demands that no file exists.
    if (row.output == output_kind::full_device) {
        struct stat status;
        // lstat looks at the link itself; stat would follow it to the device, and S_ISLNK could
        // never be true.
        ASSERT_EQ(lstat(output_path.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode)) << "Nearword.txt was replaced";
    } else if (row.output_file.has_value()) {
        EXPECT_TRUE(result.output_file_exists);
        EXPECT_EQ(result.output_file, *row.output_file);
    } else if (row.output == output_kind::stale) {
        EXPECT_EQ(result.output_file, STALE) << "Nearword.txt was touched";
    } else {
        EXPECT_FALSE(result.output_file_exists) << "Nearword.txt was created";
    }
}

// Combine pairs every row with both programs, so a new row is tested against each build without
// further changes.
INSTANTIATE_TEST_SUITE_P(cases, r2_run, testing::Combine(testing::ValuesIn(CASES), testing::ValuesIn(R2_PROGRAMS)),
                         [](const testing::TestParamInfo<std::tuple<run_case, const char*>>& info) {
                             // Row name plus program name keeps the pairs apart, so row names must
                             // be unique: list_is_fifo with nearword-r2-mt becomes
                             // list_is_fifo_nearword_r2_mt.
                             std::string name = std::string(std::get<0>(info.param).name) + "_" +
                                                std::get<1>(info.param);
                             for (char& c : name) {
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // these names, and the program names contain hyphens.
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

} // namespace
