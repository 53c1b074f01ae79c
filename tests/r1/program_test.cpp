// nearword-r1 run as a user runs it, where it is a revision of its own: a
// line past 4 GiB, and agreement with revision 2 on real word lists.
#include <fcntl.h>  /* open */
#include <stdlib.h> /* atoi */
#include <unistd.h> /* ftruncate, pwrite, close */

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_records.h"
#include "reference.h"
#include "run_program.h"
#include "text_comparison.h"
#include "text_helpers.h"

namespace {

const program_record& R1 = program_named("nearword-r1");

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
    const program_result result = run_program(R1.name, {"0", "abc", "list.txt"}, directory.path);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_SAME_TEXT(mask_performance(result.standard_output),
                     R1.banner + expected_text::totals_line(2, 1, 1) + R1.performance_lines);
    EXPECT_SAME_TEXT(result.output_file, "abc\n");
}

// On real word lists, where no line comes near either revision's limit, the
// streaming revision finds what revision 2 finds, in the same file order,
// and what the plain reference finds.
TEST(R1Program, AgreesWithRevision2OnRealWordLists)
{
    const std::string american = read_file("/usr/share/dict/american-english-insane");
    const std::string british = read_file("/usr/share/dict/british-english-insane");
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
            const program_result streamed = run_program(R1.name, {q.limit, q.xgram, "list.txt"}, directory.path);
            const program_result blocked =
                run_program("nearword-r2-st", {q.limit, q.xgram, "list.txt"}, directory.path);
            ASSERT_EQ(streamed.exit_status, 0);
            ASSERT_EQ(blocked.exit_status, 0);
            EXPECT_EQ(totals_of(streamed.standard_output), totals_of(blocked.standard_output));
            EXPECT_SAME_TEXT(streamed.output_file, blocked.output_file);

            const reference_counts expected = reference_run(l.list, q.xgram, atoi(q.limit), 128, false);
            EXPECT_EQ(totals_of(streamed.standard_output),
                      expected_text::totals_line(expected.total, expected.checked, expected.dumped));
            EXPECT_SAME_TEXT(streamed.output_file, join_lines(expected.hits));
        }
    }
}

} // namespace
