// Revision 2-'s reader, batcher and sectioned search, run in-process on a
// FILE*. Built twice: without OpenMP the sections run in order, with it in
// parallel, so the same cases check both ways of searching a full batch.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference.h"
#include "run_program.h"
#include "scan_r2minus.h"
#include "text_comparison.h"
#include "text_helpers.h"

using namespace r2minus;

namespace {

// Seeded random lines of 1 to 6 letters of "abcd": about half of them pass
// the length test against a 3-byte x-gram with limit 1, and many are hits.
std::vector<std::string> random_lines(size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> length(1, 6);
    std::uniform_int_distribution<int> letter(0, 3);
    std::vector<std::string> lines(count);
    for (std::string& line : lines) {
        const int n = length(generator);
        for (int i = 0; i < n; ++i) {
            line += static_cast<char>('a' + letter(generator));
        }
    }
    return lines;
}

/*! run_batcher() : the batcher over the bytes of `list`, the file claiming
 *  `claimed_size` bytes (the real size when it is -1). */
r2minus_scan_result run_batcher(const std::string& list, const std::string& xgram, int32_t limit,
                                int64_t claimed_size = -1)
{
    FILE* list_file = open_list_bytes(list);
    const r2minus_scan_result result = scan_file_r2minus(
        list_file, claimed_size < 0 ? list.size() : static_cast<uint64_t>(claimed_size), xgram, limit);
    fclose(list_file);
    return result;
}

// What a run must leave in the run record.
struct run_counts {
    bool ended_run = false;
    uint64_t total = 0;
    uint64_t checked = 0;
    uint64_t master_dumped = 0;
    uint64_t section_dumped[SECTION_COUNT] = {};
};

// What a run must give, worked out line by line with the plain reference:
// which lines pass, where the hand-overs fall, which hits each section and
// the master find, and in which batch each hit lies.
struct expected_run : run_counts {
    std::vector<std::vector<std::string>> full_batch_hits; // per searched full batch
    std::vector<std::string> last_batch_hits;              // empty after a line that ends the run
};

expected_run expect_run(const std::string& list, const std::string& xgram, int32_t limit)
{
    expected_run expected;
    std::vector<std::string> batch_hits;
    std::vector<bool> batch_hit_flags;
    size_t start = 0;
    for (;;) {
        const size_t line_feed = list.find('\n', start);
        if (line_feed == std::string::npos) {
            break;
        }
        const reference_counts one =
            reference_run(list.substr(start, line_feed + 1 - start), xgram, limit, MAX_XGRAM_LENGTH, true);
        start = line_feed + 1;
        ++expected.total;
        if (one.ends_run) {
            expected.ended_run = true;
            return expected;
        }
        if (one.checked == 0) {
            continue;
        }
        ++expected.checked;
        if (batch_hit_flags.size() == BATCH_SLOTS) {
            for (uint64_t k = 0; k < BATCH_SLOTS; ++k) {
                expected.section_dumped[k / SECTION_SLOTS] += batch_hit_flags[k] ? 1 : 0;
            }
            expected.full_batch_hits.push_back(batch_hits);
            batch_hits.clear();
            batch_hit_flags.clear();
        }
        batch_hit_flags.push_back(one.dumped == 1);
        if (one.dumped == 1) {
            batch_hits.push_back(one.hits[0]);
        }
    }
    expected.master_dumped = batch_hits.size();
    expected.last_batch_hits = batch_hits;
    return expected;
}

/*! expect_same() : every counter, and the output batch by batch: the hits of
 *  one full batch may interleave when sections run in parallel, but no hit
 *  of a later batch comes before them, and the last batch keeps file order. */
void expect_same(const r2minus_scan_result& got, const expected_run& expected)
{
    EXPECT_EQ(got.ended_run, expected.ended_run);
    EXPECT_EQ(got.total, expected.total);
    EXPECT_EQ(got.checked, expected.checked);
    EXPECT_EQ(got.master_dumped, expected.master_dumped);
    for (int s = 0; s < SECTION_COUNT; ++s) {
        EXPECT_EQ(got.section_dumped[s], expected.section_dumped[s]) << "section " << s;
    }
    const std::vector<std::string> written = lines_of(got.hits);
    size_t next = 0;
    for (const std::vector<std::string>& batch : expected.full_batch_hits) {
        ASSERT_LE(next + batch.size(), written.size());
        std::vector<std::string> part(written.begin() + next, written.begin() + next + batch.size());
        std::vector<std::string> want = batch;
#ifdef _OPENMP
        std::sort(part.begin(), part.end());
        std::sort(want.begin(), want.end());
#endif
        EXPECT_SAME_TEXT(join_lines(part), join_lines(want)) << "full batch " << &batch - expected.full_batch_hits.data();
        next += batch.size();
    }
    const std::vector<std::string> last(written.begin() + std::min(next, written.size()), written.end());
    EXPECT_SAME_TEXT(join_lines(last), join_lines(expected.last_batch_hits));
}

// A line that ends the run: 127 bytes, the last not a carriage return.
const std::string FATAL_LINE(127, 'q');

struct batch_case {
    const char* name;
    std::vector<std::string> lines;
    int32_t limit;
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Lines that all pass against "abc" with limit 1 (2 to 4 bytes), and lines
// that all fail it.
std::vector<std::string> passing(size_t count, unsigned seed)
{
    std::vector<std::string> lines = random_lines(count, seed);
    for (std::string& line : lines) {
        line = line.substr(0, 4);
        if (line.size() < 2) {
            line += "d";
        }
    }
    return lines;
}
const std::vector<std::string> FAILING = {"abcdefg", "a", "", "x\r", std::string(200, 'z')};

std::vector<batch_case> batch_cases()
{
    const size_t B = BATCH_SLOTS;
    return {
        // The batch is full at the end of input: no hand-over, the master
        // searches all of it.
        {"exactly_one_batch", passing(B, 1), 1},
        // One hand-over; the last line, alone in the next batch, is a hit
        // written after every hit of the full batch.
        {"one_more_than_a_batch", passing(B, 2) + std::vector<std::string>{"abc"}, 1},
        {"two_batches_and_one", passing(2 * B + 1, 3), 1},
        // Lines that fail the length test, or are only counted, start no
        // hand-over after the batch has become full.
        {"failing_lines_after_full_batch", passing(B, 4) + FAILING, 1},
        {"failing_lines_then_one_passing", passing(B, 5) + FAILING + std::vector<std::string>{"abd"}, 1},
        // Every line a hit: each section counts 4,096 per full batch.
        {"every_line_a_hit", passing(B + 1, 6), -1},
        // The line that ends the run, with a full batch waiting: none of it
        // is searched.
        {"fatal_line_with_full_batch_waiting", passing(B, 7) + std::vector<std::string>{FATAL_LINE, "abc"}, 1},
        // After two hand-overs their hits stay; the waiting batch is lost.
        {"fatal_line_after_full_batches",
         passing(2 * B + 10, 8) + std::vector<std::string>{FATAL_LINE} + passing(5, 9), 1},
        // The fatal line ends the run even where the length test would refuse it.
        {"fatal_line_first", {FATAL_LINE, "abc"}, 1},
        {"mixed_random_lines", random_lines(3 * B, 10), 1},
    };
}

void PrintTo(const batch_case& c, std::ostream* os)
{
    *os << c.name;
}

class batches : public ::testing::TestWithParam<batch_case> {};

TEST_P(batches, hand_over_counters_and_output_follow_the_reference)
{
    const batch_case& c = GetParam();
    const std::string list = join_lines(c.lines);
    const expected_run expected = expect_run(list, "abc", c.limit);
    expect_same(run_batcher(list, "abc", c.limit), expected);
}

INSTANTIATE_TEST_SUITE_P(r2minus, batches, ::testing::ValuesIn(batch_cases()),
                         [](const ::testing::TestParamInfo<batch_case>& info) { return info.param.name; });

// Files around the 32 KiB block: whole blocks while more than one remains,
// then single bytes; lines that cross from block to block, or from the last
// block into the single bytes, are lines like any other.
TEST(r2minus_reading, file_sizes_around_the_read_block)
{
    const uint64_t sizes[] = {1, 32767, 32768, 32769, 65536, 65537, 100000};
    const std::vector<std::string> filler = random_lines(40000, 11);
    for (const uint64_t size : sizes) {
        SCOPED_TRACE(size);
        std::string list = join_lines(filler).substr(0, size);
        // A hit that straddles byte 32,768, where the first block ends: from
        // block to block, or from the last block into the single bytes.
        const size_t straddle = 32768 - 2;
        if (size > straddle + 8) {
            list.replace(straddle - 1, 6, "\nabcd\n");
        }
        // End on a line feed so that the last line counts.
        list.back() = '\n';
        ASSERT_EQ(list.size(), size);
        const reference_counts reference = reference_run(list, "abc", 1, MAX_XGRAM_LENGTH, true);
        const r2minus_scan_result got = run_batcher(list, "abc", 1);
        EXPECT_EQ(got.total, reference.total);
        EXPECT_EQ(got.checked, reference.checked);
        EXPECT_EQ(got.master_dumped, reference.dumped);
        EXPECT_SAME_TEXT(got.hits, join_lines(reference.hits));
    }
}

// The file delivers fewer bytes than its size said (it shrank): only bytes
// really read are scanned, never the stale rest of the last block. More
// bytes than the size said: exactly the size is taken.
TEST(r2minus_reading, size_and_real_bytes_differ)
{
    const std::string list = join_lines(random_lines(20000, 12));
    struct {
        const char* name;
        uint64_t real_bytes;
        int64_t claimed_size;
    } cases[] = {
        {"shrank_inside_a_block", 40000, 100000},
        {"shrank_at_a_block_end", 65536, 100000},
        {"shrank_among_single_bytes", 50, 60},
        {"grew", 100000, 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string real = list.substr(0, c.real_bytes);
        const std::string taken = real.substr(0, static_cast<size_t>(c.claimed_size));
        const reference_counts reference = reference_run(taken, "abc", 1, MAX_XGRAM_LENGTH, true);
        const r2minus_scan_result got = run_batcher(real, "abc", 1, c.claimed_size);
        EXPECT_EQ(got.total, reference.total);
        EXPECT_EQ(got.checked, reference.checked);
        EXPECT_SAME_TEXT(got.hits, join_lines(reference.hits));
    }
}

// A read error is no short read: the message, and status 1.
TEST(r2minus_reading_death, read_error_ends_the_run)
{
    scratch_directory directory;
    FILE* list_file = fopen(directory.path.c_str(), "rb"); // a directory opens, but every read fails
    ASSERT_NE(list_file, nullptr);
    EXPECT_EXIT(
        {
            // The message goes to standard output; the death test watches stderr.
            dup2(2, 1);
            scan_file_r2minus(list_file, 100, "abc", 0, "the-list");
        },
        ::testing::ExitedWithCode(1), "Nearword: Can't read the-list file\\.");
}

// 4 GiB of zero bytes and then "ab": a line counter that wrapped would see
// the 2-byte line "ab" (a hit); the line is far too long and only counted.
TEST(r2minus_reading, line_of_more_than_4_gib_is_only_counted)
{
    scratch_directory directory;
    const std::string path = directory.write_file("sparse", "");
    const int descriptor = open(path.c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0);
    const off_t zeros = off_t{1} << 32;
    ASSERT_EQ(ftruncate(descriptor, zeros), 0); // a hole: no disk space taken
    ASSERT_EQ(pwrite(descriptor, "ab\nab\n", 6, zeros), 6);
    close(descriptor);

    FILE* list_file = fopen(path.c_str(), "rb");
    ASSERT_NE(list_file, nullptr);
    const r2minus_scan_result got = scan_file_r2minus(list_file, static_cast<uint64_t>(zeros) + 6, "ab", 0);
    fclose(list_file);
    EXPECT_FALSE(got.ended_run);
    EXPECT_EQ(got.total, 2u);
    EXPECT_EQ(got.checked, 1u);
    EXPECT_EQ(got.hits, "ab\n");
}

} // namespace
