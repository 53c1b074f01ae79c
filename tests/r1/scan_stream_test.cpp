// The streaming reader of revision 1+++, run on list files held in temporary
// streams, against the plain reference.
#include <stdio.h>  /* tmpfile, fopencookie, ftell */
#include <unistd.h> /* dup2 */

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reference.h"
#include "scan_r1.h"
#include "text_comparison.h"
#include "text_helpers.h"

using namespace r1;

namespace {

// A list file whose bytes are `list`, open for reading at its start.
FILE* list_stream(const std::string& list)
{
    FILE* stream = tmpfile();
    fwrite(list.data(), 1, list.size(), stream);
    rewind(stream);
    return stream;
}

// What a scan gave, and how far it read the list file.
struct scan_outcome : scan_result {
    uint64_t bytes_read = 0;
};

// Scans `list_file`, taking it to hold `list_file_size` bytes.
scan_outcome scan_file(FILE* list_file, uint64_t list_file_size, const std::string& xgram, int32_t limit)
{
    scan_outcome outcome;
    static_cast<scan_result&>(outcome) = scan_file_r1(list_file, list_file_size, xgram, limit);
    outcome.bytes_read = static_cast<uint64_t>(ftell(list_file));
    return outcome;
}

scan_outcome scan(const std::string& list, const std::string& xgram, int32_t limit)
{
    FILE* list_file = list_stream(list);
    scan_outcome outcome = scan_file(list_file, list.size(), xgram, limit);
    fclose(list_file);
    return outcome;
}

// Whatever the list, the stream finds what the plain reference finds.
void expect_as_reference(const scan_outcome& outcome, const std::string& list, const std::string& xgram,
                         int32_t limit)
{
    const reference_counts expected = reference_run(list, xgram, limit, MAX_XGRAM_LENGTH, false);
    EXPECT_EQ(outcome.ended_run, expected.ends_run);
    EXPECT_EQ(outcome.total, expected.total);
    EXPECT_EQ(outcome.checked, expected.checked);
    EXPECT_EQ(outcome.dumped, expected.dumped);
    EXPECT_SAME_TEXT(outcome.hits, join_lines(expected.hits));
}

// Random lines over a small alphabet, so that neighbours share prefixes,
// until exactly `size` bytes are filled; the last line may be unterminated
// when `terminated` is false.
std::string filler(std::mt19937& random, size_t size, bool terminated = true)
{
    static const char alphabet[] = "abc\r";
    std::string text;
    while (text.size() < size) {
        const size_t room = size - text.size();
        size_t length = std::uniform_int_distribution<size_t>(0, 12)(random);
        if (room <= 13) {
            length = terminated ? room - 1 : room;
        }
        for (size_t i = 0; i < length; ++i) {
            text += alphabet[std::uniform_int_distribution<int>(0, 3)(random)];
        }
        if (text.size() < size) {
            text += '\n';
        }
    }
    return text;
}

// Lines that start in one block and end in the next, at the last block's
// end, or among the single-byte reads behind the blocks, are lines like any
// other; the search state runs on through all of them.
TEST(R1ScanStream, LinesAcrossBlockBoundariesAreSearchedOnce)
{
    const size_t block = LINE_READER_BLOCK_SIZE;
    const std::string x128 = std::string(64, 'a') + std::string(64, 'b');
    struct boundary_case {
        const char* label;
        size_t line_offset; // where `line` starts
        std::string line;
        size_t file_size;
        bool terminated;
    };
    const boundary_case cases[] = {
        {"a file of exactly one block, all single-byte reads", block - 4, "abc\n", block, true},
        {"one block and one byte", block - 3, "abc\n", block + 1, true},
        {"one block, then a block's worth of single bytes", block - 10, "abcabc\n", 2 * block, true},
        {"LF as a block's last byte", block - 4, "abc\n", 3 * block + 17, true},
        {"LF as the next block's first byte", block - 3, "abc\n", 3 * block + 17, true},
        {"a 128-byte line across two blocks", block - 60, x128 + "\n", 3 * block + 17, true},
        {"a 129-byte line ending in CR across two blocks", block - 60, x128 + "\r\n", 3 * block + 17, true},
        {"a long line across two blocks is only counted", block - 100, std::string(300, 'a') + "\n", 3 * block,
         true},
        {"a line across the switch to single-byte reads", 2 * block - 5, x128 + "\n", 3 * block - 1, true},
        {"an unterminated last line after the blocks", 3 * block - 20, "abcab", 3 * block + 700, false},
        {"a 129-byte line across two blocks ends the run", block - 60, std::string(129, 'a') + "\n", 3 * block,
         true},
    };
    std::mt19937 random(42);
    for (const boundary_case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string list = filler(random, c.line_offset) + c.line;
        list += filler(random, c.file_size - list.size(), c.terminated);
        ASSERT_EQ(list.size(), c.file_size);
        for (const std::string& xgram : {std::string("abcab"), x128}) {
            const int32_t limit = xgram.size() > 100 ? 3 : 2;
            const scan_outcome outcome = scan(list, xgram, limit);
            expect_as_reference(outcome, list, xgram, limit);
            if (!outcome.ended_run) {
                EXPECT_EQ(outcome.bytes_read, c.file_size);
            }
        }
    }
}

// Many blocks of lines that share prefixes, with carriage returns, zero
// bytes, bytes above 127, lines at the length limits and lines far past
// them: the row reuse that carries from line to line over the whole stream
// must never change a result.
TEST(R1ScanStream, LongStreamsAgreeWithTheReference)
{
    std::mt19937 random(7);
    const char alphabet[] = {'a', 'b', 'c', 'd', '\r', '\0', '\xe9'};
    std::string list;
    std::string line = "abcd";
    while (list.size() < 5 * LINE_READER_BLOCK_SIZE + 123) {
        // Keep a random prefix of the previous line, then grow it.
        line.resize(std::uniform_int_distribution<size_t>(0, line.size())(random));
        const int kind = std::uniform_int_distribution<int>(0, 99)(random);
        const size_t target = kind < 3 ? 128 : kind < 5 ? 200 : std::uniform_int_distribution<size_t>(0, 16)(random);
        while (line.size() < target) {
            line += alphabet[std::uniform_int_distribution<int>(0, 6)(random)];
        }
        line.resize(target);
        list += line + (kind == 5 ? "\r\n" : "\n");
    }
    const std::string queries[] = {"abcd", "", "abcdabcd\xe9", std::string(128, 'a')};
    for (const std::string& xgram : queries) {
        for (const int32_t limit : {0, 2, 5, -1}) {
            SCOPED_TRACE("x-gram of " + std::to_string(xgram.size()) + " bytes, limit " + std::to_string(limit));
            expect_as_reference(scan(list, xgram, limit), list, xgram, limit);
        }
    }
}

// Bytes that reach the output's writer, whatever sits in the stream buffer.
ssize_t count_written(void* cookie, const char*, size_t size)
{
    *static_cast<size_t*>(cookie) += size;
    return static_cast<ssize_t>(size);
}

TEST(R1ScanStream, FlushesAfterHit255AndEvery256HitsFromThen)
{
    struct flush_case {
        size_t hits;
        size_t flushed_hits;
    };
    const flush_case cases[] = {{254, 0}, {255, 255}, {256, 255}, {510, 255}, {511, 511}, {512, 511}, {767, 767}};
    for (const flush_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hits) + " hits");
        std::string list;
        for (size_t i = 0; i < c.hits; ++i) {
            list += "a\nzzzz\n"; // a hit, then a line that fails the length test
        }
        size_t written = 0;
        cookie_io_functions_t sink = {nullptr, count_written, nullptr, nullptr};
        FILE* output_file = fopencookie(&written, "w", sink);
        // Far more room than every hit needs: only a flush empties it.
        static char output_buffer[1 << 16];
        setvbuf(output_file, output_buffer, _IOFBF, sizeof output_buffer);
        FILE* list_file = list_stream(list);
        const scan_result result = scan_file_r1(list_file, list.size(), "a", 0, output_file);
        EXPECT_FALSE(result.ended_run);
        EXPECT_EQ(result.dumped, c.hits);
        EXPECT_EQ(written, 2 * c.flushed_hits);
        fclose(list_file);
        fclose(output_file);
        EXPECT_EQ(written, 2 * c.hits);
    }
}

// A list file that delivers fewer bytes than its size said: the reading ends
// where the bytes end, and no stale byte is taken for a line.
TEST(R1ScanStream, AShortFileEndsTheReadingWhereItsBytesEnd)
{
    std::mt19937 random(3);
    struct short_case {
        size_t real_size;
        uint64_t claimed_size;
    };
    const short_case cases[] = {{100, 40000}, {40000, 1000000}, {2 * LINE_READER_BLOCK_SIZE, 2 * LINE_READER_BLOCK_SIZE + 1}};
    for (const short_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.real_size) + " of " + std::to_string(c.claimed_size) + " bytes");
        const std::string list = filler(random, c.real_size);
        FILE* list_file = list_stream(list);
        const scan_outcome outcome = scan_file(list_file, c.claimed_size, "abcab", 2);
        fclose(list_file);
        expect_as_reference(outcome, list, "abcab", 2);
        EXPECT_EQ(outcome.bytes_read, c.real_size);
    }
}

ssize_t fail_reading(void*, char*, size_t)
{
    return -1;
}

// Scans a list file whose every read fails, claimed to hold `claimed_size`
// bytes, with standard output sent where the death test looks.
void scan_unreadable_list(uint64_t claimed_size)
{
    dup2(2, 1);
    cookie_io_functions_t source = {fail_reading, nullptr, nullptr, nullptr};
    FILE* list_file = fopencookie(nullptr, "r", source);
    scan_file_r1(list_file, claimed_size, "a", 0, stdout);
    exit(0);
}

TEST(R1ScanStreamDeathTest, AReadErrorEndsTheRunWithTheReadMessage)
{
    // One size read byte by byte, one read in blocks.
    for (const uint64_t claimed_size : {uint64_t{10}, uint64_t{100000}}) {
        SCOPED_TRACE(claimed_size);
        EXPECT_EXIT(scan_unreadable_list(claimed_size), testing::ExitedWithCode(1),
                    "Nearword: Can't read list.txt file.");
    }
}

} // namespace
