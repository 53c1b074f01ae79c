// Bad input for all five programs: list files that no word list looks like,
// list files that are no regular file or change while they are read, an
// output file that cannot be written or opened, limits at the ends of their
// range and x-grams at the ends of theirs. Each has one defined result, and
// every run is bounded in time, so a hang fails its case.
#include <stdint.h>   /* int32_t, INT32_MIN, INT32_MAX */
#include <sys/stat.h> /* mkfifo, mkdir, chmod */

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "program_records.h"
#include "reference.h"
#include "run_expectations.h"
#include "run_program.h"
#include "text_helpers.h"

namespace {

constexpr size_t MIB = 1024 * 1024;

/*! words() : @return whole lines of the system word list, at least `bytes`
 *  of them, the list repeated as often as needed. */
std::string words(size_t bytes)
{
    const std::string list = read_file("/usr/share/dict/american-english");
    std::string all;
    while (all.size() < bytes && !list.empty()) {
        all += list;
    }
    return all;
}

/*! high_bytes() : @return `length` bytes cycling through 128 to 255. */
std::string high_bytes(size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += static_cast<char>(128 + i % 128);
    }
    return text;
}

/*! every_byte_value() : the 256 byte values as one line, as 256 lines of one
 *  byte and as 256 lines of the byte twice (so byte 10 makes empty lines and
 *  byte 13 empty x-grams, and byte 0 lines whose text ends at once). */
std::string every_byte_value()
{
    std::string list;
    for (int b = 0; b < 256; ++b) {
        list += static_cast<char>(b);
    }
    list += '\n';
    for (int b = 0; b < 256; ++b) {
        list += std::string(1, static_cast<char>(b)) + "\n" + std::string(2, static_cast<char>(b)) + "\n";
    }
    return list;
}

/*! lines_at_the_length_limits() : lines of 125 to 130 bytes of high bytes,
 *  with and without a carriage return, but none that ends a run (127 bytes
 *  without one for revisions 2 and 2-, 129 for revision 1+++), and a few
 *  near misses of the longest x-grams. */
std::string lines_at_the_length_limits()
{
    std::string list;
    for (size_t length = 125; length <= 130; ++length) {
        if (length != 127 && length != 129) {
            list += high_bytes(length) + "\n";
        }
        list += high_bytes(length - 1) + "\r\n";
    }
    std::string near_miss = high_bytes(126);
    near_miss[60] = 'x';
    list += near_miss + "\n" + near_miss.substr(0, 125) + "\r\n";
    return list;
}

// One list file and one query, and so one reference result per program.
struct list_case {
    const char* name;
    std::string (*make_list)();
    std::string limit_text;
    int32_t limit;
    std::string xgram;
};

// Test names and failure messages show a case by its name.
void PrintTo(const list_case& row, std::ostream* out)
{
    *out << row.name;
}

std::string print_list_case_name(const testing::TestParamInfo<std::tuple<list_case, program_record>>& info);

const std::vector<list_case>& list_cases()
{
    static const std::vector<list_case> cases = {
        {"no_line_feed_in_20_MiB", [] { return repeated("ramjet\r", 20 * MIB / 7); }, "1", 1, "ramjet"},
        {"line_of_10_MiB_amid_30_MiB_of_words",
         [] { return words(10 * MIB) + std::string(10 * MIB, 'q') + "\n" + words(10 * MIB); }, "1", 1, "ramjet"},
        {"100000_empty_lines", [] { return std::string(100000, '\n'); }, "0", 0, ""},
        {"only_carriage_returns", [] { return std::string(MIB, '\r'); }, "0", 0, ""},
        {"100000_empty_xgrams", [] { return repeated("\r\n", 100000); }, "0", 0, ""},
        {"every_byte_value", every_byte_value, "1", 1, "\xe9"},
        {"every_byte_value_as_pairs", every_byte_value, "2", 2, "\x80\xff"},
        {"limit_minus_2147483648", lines_at_the_length_limits, "-2147483648", INT32_MIN, "ab"},
        {"limit_2147483647", lines_at_the_length_limits, "2147483647", INT32_MAX, "ab"},
        {"limit_99999999999999", lines_at_the_length_limits, "99999999999999", INT32_MAX, "ab"},
        {"limit_minus_99999999999999", lines_at_the_length_limits, "-99999999999999", INT32_MIN, ""},
        {"xgram_of_126_high_bytes", lines_at_the_length_limits, "2", 2, high_bytes(126)},
        {"xgram_of_125_high_bytes_limit_4", lines_at_the_length_limits, "4", 4, high_bytes(125)},
    };
    return cases;
}

class ListFile : public testing::TestWithParam<std::tuple<list_case, program_record>> {};

TEST_P(ListFile, GivesTheReferenceResult)
{
    const list_case& row = std::get<0>(GetParam());
    const program_record& program = std::get<1>(GetParam());
    const std::string list = row.make_list();
    scratch_directory directory;
    const std::string list_path = directory.write_file("list.txt", list);
    const program_result result = run_program("bounded/" + program.name, {row.limit_text, row.xgram, list_path},
                                              directory.path);
    expect_complete_run(program, result, reference_for(program, list, row.xgram, row.limit));
}

INSTANTIATE_TEST_SUITE_P(BadInput, ListFile,
                         testing::Combine(testing::ValuesIn(list_cases()), testing::ValuesIn(all_programs())),
                         print_list_case_name);

std::string print_list_case_name(const testing::TestParamInfo<std::tuple<list_case, program_record>>& info)
{
    return test_name(std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name);
}

std::string print_program_name(const testing::TestParamInfo<program_record>& info)
{
    return test_name(info.param.name);
}

class EveryProgram : public testing::TestWithParam<program_record> {
protected:
    const program_record& program() const { return GetParam(); }
    // The program by way of the wrapper that bounds its time.
    std::string bounded() const { return "bounded/" + GetParam().name; }
};

INSTANTIATE_TEST_SUITE_P(BadInput, EveryProgram, testing::ValuesIn(all_programs()), print_program_name);

// A line that breaks the line rule ends the run where it stands: the line
// of M + 1 bytes without a carriage return, M being 126 or 128.
TEST_P(EveryProgram, LineOneByteTooLongEndsTheRunAfterTheHitsBeforeIt)
{
    const size_t fatal_length = static_cast<size_t>(program().longest_xgram) + 1;
    const std::string list = "abc\n" + high_bytes(fatal_length - 1) + "\r\n" + high_bytes(fatal_length) +
                             "\nabc\n" + high_bytes(fatal_length + 1) + "\n";
    scratch_directory directory;
    const program_result result =
        run_program(bounded(), {"0", "abc", directory.write_file("list.txt", list)}, directory.path);
    const reference_counts expected = reference_for(program(), list, "abc", 0);
    ASSERT_TRUE(expected.ends_run);
    expect_run_ended_by_line(program(), result, expected);
}

// The x-gram argument may be as long as the longest line that is searched,
// 126 bytes or 128 for revision 1+++, and no longer.
TEST_P(EveryProgram, XgramUpToTheLongestLineIsSearchedAndALongerOneRefused)
{
    const size_t longest = static_cast<size_t>(program().longest_xgram);
    const std::string list = lines_at_the_length_limits();
    for (size_t length = 126; length <= 129; ++length) {
        SCOPED_TRACE("x-gram of " + std::to_string(length) + " bytes");
        const std::string xgram = high_bytes(length);
        scratch_directory directory;
        const program_result result =
            run_program(bounded(), {"3", xgram, directory.write_file("list.txt", list)}, directory.path);
        if (length <= longest) {
            expect_complete_run(program(), result, reference_for(program(), list, xgram, 3));
        } else {
            expect_refusal(result, 1, expected_text::XGRAM_EXCEEDING);
            EXPECT_FALSE(result.output_file_exists);
        }
    }
}

// A directory or a FIFO has no size to rely on: the list file cannot be
// used. Nobody writes to the FIFO, so a program that waited for a writer
// would hang here until the time limit.
TEST_P(EveryProgram, DirectoryOrFifoAsListFileCannotBeOpened)
{
    scratch_directory directory;
    const std::string directory_path = directory.path + "/a-directory";
    const std::string fifo_path = directory.path + "/a-fifo";
    ASSERT_EQ(mkdir(directory_path.c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(fifo_path.c_str(), 0644), 0);
    for (const std::string& path : {directory_path, fifo_path}) {
        SCOPED_TRACE(path);
        const program_result result = run_program(bounded(), {"1", "abc", path}, directory.path);
        expect_refusal(result, 1, expected_text::cant_open_list(path));
        EXPECT_FALSE(result.output_file_exists);
    }
}

// Run in a directory that the program's user may not write: as the user
// nobody when the tests run as root (root may write anywhere), otherwise as
// the tests' own user (unprivileged/ chooses).
TEST_P(EveryProgram, NearwordTxtInADirectoryWithoutWritePermissionCannotBeOpened)
{
    scratch_directory directory;
    const std::string list_path = directory.write_file("list.txt", "abc\n");
    ASSERT_EQ(chmod(list_path.c_str(), 0644), 0);
    ASSERT_EQ(chmod(directory.path.c_str(), 0555), 0);
    const program_result result =
        run_program("unprivileged/" + program().name, {"0", "abc", list_path}, directory.path);
    expect_refusal(result, 1, expected_text::CANT_OPEN_OUTPUT);
    EXPECT_FALSE(result.output_file_exists);
}

// The list file is cut short, or removed, right after the program's first
// read, of 8 MiB in revision 2 and 32 KiB in the others. A removed file
// still reads whole; a cut one yields exactly the lines before the cut, and
// nothing that was never in the file.
TEST_P(EveryProgram, ListFileCutOrRemovedWhileReadGivesWhatItStillHolds)
{
    const std::string list = words(20 * MIB);
    const size_t cut = 10 * MIB + 12345;
    for (const std::string& shrink_to : {std::to_string(cut), std::string("unlink")}) {
        SCOPED_TRACE("shrunk to " + shrink_to);
        scratch_directory directory;
        const std::string list_path = directory.write_file("list.txt", list);
        const program_result result =
            run_program(bounded(), {"2", "ramjet", list_path}, directory.path,
                        {"NEARWORD_PRELOAD=" SHRINK_ON_READ_LIBRARY, "NEARWORD_SHRINK_FILE=" + list_path,
                         "NEARWORD_SHRINK_TO=" + shrink_to});
        const std::string still_there = shrink_to == "unlink" ? list : list.substr(0, cut);
        expect_complete_run(program(), result, reference_for(program(), still_there, "ramjet", 2));
    }
}

} // namespace
