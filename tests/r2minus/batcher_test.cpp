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

#include "r2minus/batcher.h"
#include "reference.h"
#include "run_program.h"

using namespace r2minus;

namespace {

// Each case's lines, written one after another, each followed by a line feed;
// `tail` follows the last line feed.
std::string join_lines(const std::vector<std::string>& lines, const std::string& tail = "")
{
    std::string list;
    for (const std::string& line : lines) {
        list += line;
        list += '\n';
    }
    return list + tail;
}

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

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// What a run leaves in the run record.
struct run_counts {
    bool ended_run = false;
    uint64_t total = 0;
    uint64_t checked = 0;
    uint64_t master_dumped = 0;
    uint64_t section_dumped[SECTION_COUNT] = {};
};

struct batcher_result : run_counts {
    std::string output;
};

/*! scan_file() : scan_into_batches over list_file, which it closes, with
 *  Nearword.txt in a temporary file. */
batcher_result scan_file(FILE* list_file, uint64_t list_file_size, const std::string& xgram, int32_t limit)
{
    static char* const xgram_batch = static_cast<char*>(aligned_alloc(64, BATCH_SLOTS * SLOT_SIZE));
    static batch_run run;
    run = batch_run{};
    init_distance_matrices(distance_matrices);
    run.limit = limit;
    run.xgram = xgram.c_str();
    run.xgram_length = static_cast<int32_t>(xgram.size());
    run.list_file_name = "list";
    run.list_file = list_file;
    run.output_file = tmpfile();
    run.list_file_size = list_file_size;
    run.xgram_batch = xgram_batch;

    batcher_result result;
    result.ended_run = scan_into_batches(run);
    result.total = run.counts.total_xgrams;
    result.checked = run.counts.checked_xgrams;
    result.master_dumped = run.counts.dumped_xgrams;
    for (int s = 0; s < SECTION_COUNT; ++s) {
        result.section_dumped[s] = run.sections[s].dumped_xgrams;
    }
    fflush(run.output_file);
    rewind(run.output_file);
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, run.output_file)) > 0) {
        result.output.append(buffer, got);
    }
    fclose(run.output_file);
    fclose(list_file);
    return result;
}

/*! run_batcher() : scan_file over `list` read through fmemopen, with
 *  list_file_size as given (the real size when `claimed_size` is -1). */
batcher_result run_batcher(const std::string& list, const std::string& xgram, int32_t limit,
                           int64_t claimed_size = -1)
{
    // fmemopen refuses an empty buffer; the spare byte past the end is never read.
    std::string backing = list + '\0';
    FILE* list_file = fmemopen(backing.data(), list.size(), "rb");
    return scan_file(list_file, claimed_size < 0 ? list.size() : static_cast<uint64_t>(claimed_size), xgram,
                     limit);
}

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
void expect_same(const batcher_result& got, const expected_run& expected)
{
    EXPECT_EQ(got.ended_run, expected.ended_run);
    EXPECT_EQ(got.total, expected.total);
    EXPECT_EQ(got.checked, expected.checked);
    EXPECT_EQ(got.master_dumped, expected.master_dumped);
    for (int s = 0; s < SECTION_COUNT; ++s) {
        EXPECT_EQ(got.section_dumped[s], expected.section_dumped[s]) << "section " << s;
    }
    const std::vector<std::string> written = lines_of(got.output);
    size_t next = 0;
    for (const std::vector<std::string>& batch : expected.full_batch_hits) {
        ASSERT_LE(next + batch.size(), written.size());
        std::vector<std::string> part(written.begin() + next, written.begin() + next + batch.size());
        std::vector<std::string> want = batch;
#ifdef _OPENMP
        std::sort(part.begin(), part.end());
        std::sort(want.begin(), want.end());
#endif
        EXPECT_EQ(part, want) << "full batch " << &batch - expected.full_batch_hits.data();
        next += batch.size();
    }
    const std::vector<std::string> last(written.begin() + std::min(next, written.size()), written.end());
    EXPECT_EQ(last, expected.last_batch_hits);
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

// Hand-checked shapes of single lines: the line rule, the empty x-gram,
// and zero bytes, which the length test counts but the search does not.
struct line_case {
    const char* name;
    std::string list;
    std::string xgram;
    int32_t limit;
    uint64_t total, checked, dumped;
    std::string output;
};

TEST(r2minus_lines, line_rule_and_zero_bytes)
{
    const std::string x126(126, 'k');
    const line_case cases[] = {
        // 'a', zero, 'b' passes as 3 bytes, is searched as 'a' and misses.
        {"zero_inside_searched_short", std::string("a\0b\n", 4), "axb", 1, 1, 1, 0, ""},
        // 'ab', zero, 'cd' fails as 5 bytes, though 'ab' would be a hit.
        {"zero_inside_fails_length_test", std::string("ab\0cd\n", 6), "ab", 1, 1, 0, 0, ""},
        // Written only up to the zero byte.
        {"zero_inside_hit_written_short", std::string("a\0c\n", 4), "ab", 1, 1, 1, 1, "a\n"},
        {"carriage_return_dropped", "abc\r\nab\r\n", "abc", 0, 2, 1, 1, "abc\n"},
        {"only_line_feed_counted", "\n\nabc\n", "abc", 0, 3, 1, 1, "abc\n"},
        {"empty_xgram_line_is_a_hit", "\r\nz\n", "", 0, 2, 1, 1, "\n"},
        {"line_of_126_bytes", x126 + "\n", x126, 0, 1, 1, 1, x126 + "\n"},
        {"line_of_127_ending_in_cr", x126 + "\r\n", x126, 0, 1, 1, 1, x126 + "\n"},
        {"line_of_128_only_counted", x126 + "kk\n" + x126 + "k\r\n", x126, 5, 2, 0, 0, ""},
        {"last_line_without_line_feed", "abc\nabc", "abc", 0, 1, 1, 1, "abc\n"},
        {"unterminated_127_bytes_not_fatal", "abc\n" + std::string(127, 'q'), "abc", 0, 1, 1, 1, "abc\n"},
        {"no_line_feed_at_all", "abcabc", "abc", 0, 0, 0, 0, ""},
        {"negative_limit_takes_all", "a\nzzzzzzzz\n", "abc", -1, 2, 2, 2, "a\nzzzzzzzz\n"},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.name);
        const batcher_result got = run_batcher(c.list, c.xgram, c.limit);
        EXPECT_FALSE(got.ended_run);
        EXPECT_EQ(got.total, c.total);
        EXPECT_EQ(got.checked, c.checked);
        EXPECT_EQ(got.master_dumped, c.dumped);
        EXPECT_EQ(got.output, c.output);
        const reference_counts reference = reference_run(c.list, c.xgram, c.limit, MAX_XGRAM_LENGTH, true);
        EXPECT_EQ(reference.dumped, c.dumped);
    }
}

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
        const batcher_result got = run_batcher(list, "abc", 1);
        EXPECT_EQ(got.total, reference.total);
        EXPECT_EQ(got.checked, reference.checked);
        EXPECT_EQ(got.master_dumped, reference.dumped);
        EXPECT_EQ(got.output, join_lines(reference.hits));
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
        const batcher_result got = run_batcher(real, "abc", 1, c.claimed_size);
        EXPECT_EQ(got.total, reference.total);
        EXPECT_EQ(got.checked, reference.checked);
        EXPECT_EQ(got.output, join_lines(reference.hits));
    }
}

// A read error is no short read: the message, and status 1.
TEST(r2minus_reading_death, read_error_ends_the_run)
{
    scratch_directory directory;
    batch_run run{};
    run.list_file_name = "the-list";
    run.list_file = fopen(directory.path.c_str(), "rb"); // a directory opens, but every read fails
    ASSERT_NE(run.list_file, nullptr);
    run.output_file = tmpfile();
    run.list_file_size = 100;
    run.xgram = "abc";
    run.xgram_length = 3;
    EXPECT_EXIT(
        {
            // The message goes to standard output; the death test watches stderr.
            dup2(2, 1);
            scan_into_batches(run);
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
    const batcher_result got = scan_file(list_file, static_cast<uint64_t>(zeros) + 6, "ab", 0);
    EXPECT_FALSE(got.ended_run);
    EXPECT_EQ(got.total, 2u);
    EXPECT_EQ(got.checked, 1u);
    EXPECT_EQ(got.output, "ab\n");
}

} // namespace
