// Revision 2 over list files of more than one 8 MiB block, both builds: the
// block and split-point edges, long lines, random line layouts, a line that
// ends the run inside a full block, and a real word list on many thread
// counts. Every file is generated from a seed in a scratch directory and the
// run is held against the plain reference.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "program_records.h"
#include "reference.h"
#include "run_program.h"
#include "text_comparison.h"
#include "text_helpers.h"

namespace {

constexpr size_t BLOCK = 8388608;
constexpr size_t SLICE = 524288;
constexpr int TIMEOUT_SECONDS = 600;

const char* const R2_PROGRAMS[] = {"nearword-r2-mt", "nearword-r2-st"};

/*! complete_run_output() : what a complete run prints, figures masked. */
std::string complete_run_output(const program_record& program, const reference_counts& expected)
{
    return program.banner + program.startup_lines +
           expected_text::totals_line(expected.total, expected.checked, expected.dumped) + program.performance_lines;
}

// Every hit line is one of these, numbered, so no two hits are alike; other
// lines of 9 to 23 bytes pass the length test and are searched in vain.
const std::string XGRAM = "hit-line-0000000";
constexpr int32_t LIMIT = 7;

size_t split_point(int k)
{
    return (static_cast<size_t>(k) + 1) * SLICE - 1;
}

struct list_writer {
    explicit list_writer(uint32_t seed) : random(seed) {}

    void hit_line()
    {
        char text[32];
        snprintf(text, sizeof text, "hit-line-%07u\n", ++hits % 10000000);
        bytes += text;
    }

    // Short lines up to `end`, the last byte a line feed; one in twenty a hit.
    void fill_to(size_t end)
    {
        while (bytes.size() < end) {
            const size_t room = end - bytes.size();
            if (room >= 17 && random() % 20 == 0) {
                hit_line();
                continue;
            }
            size_t length = 1 + random() % 20;
            length = std::min(length, room - 1);
            for (size_t i = 0; i < length; ++i) {
                bytes += static_cast<char>('a' + random() % 26);
            }
            bytes += '\n';
        }
    }

    void repeat(char byte, size_t count) { bytes.append(count, byte); }

    std::mt19937 random;
    std::string bytes;
    uint32_t hits = 0;
};

struct list_layout {
    const char* name;
    std::function<std::string()> build;
};

const list_layout LAYOUTS[] = {
    {"one_byte_short_of_a_block",
     [] {
         list_writer list(1);
         list.fill_to(BLOCK - 1);
         return list.bytes;
     }},
    {"exactly_one_block_unterminated_end",
     [] {
         list_writer list(2);
         list.fill_to(BLOCK - 16);
         list.bytes += XGRAM; // no line feed: never counted
         return list.bytes;
     }},
    // The hit's line feed is the one byte after the block.
    {"one_byte_past_a_block",
     [] {
         list_writer list(3);
         list.fill_to(BLOCK - 16);
         list.hit_line();
         return list.bytes;
     }},
    // Nothing is carried over, and hits stand on both sides of the border.
    {"block_ends_in_line_feed",
     [] {
         list_writer list(4);
         list.fill_to(BLOCK - 17);
         list.hit_line();
         list.hit_line();
         list.fill_to(2 * BLOCK + 5000);
         return list.bytes;
     }},
    // In two blocks every split point holds a line feed ending a hit, and a
    // hit starts right after it, in the next slice.
    {"line_feed_at_every_split_point",
     [] {
         list_writer list(5);
         for (size_t block = 0; block < 2; ++block) {
             for (int k = 0; k < 15; ++k) {
                 list.fill_to(block * BLOCK + split_point(k) - 16);
                 list.hit_line();
                 list.hit_line();
             }
             list.fill_to((block + 1) * BLOCK);
         }
         list.fill_to(2 * BLOCK + 3000);
         return list.bytes;
     }},
    // Lines of exactly a slice's length from split points 0 and 14 leave
    // slices 1 and 15 empty.
    {"slice_long_lines_from_split_points",
     [] {
         list_writer list(6);
         list.fill_to(split_point(0));
         list.repeat('q', SLICE);
         list.bytes += '\n';
         list.hit_line();
         list.fill_to(split_point(14));
         list.repeat('q', SLICE);
         list.bytes += '\n';
         list.hit_line();
         list.fill_to(BLOCK + 2000);
         return list.bytes;
     }},
    // Lines past a slice's length, one of them a block's last line whose line
    // feed is the first byte of the next block: its carry-over is cut short,
    // yet it must stay a line of 128 bytes or more, only counted.
    {"lines_longer_than_a_slice",
     [] {
         list_writer list(7);
         list.fill_to(BLOCK - 600000);
         list.bytes += XGRAM;
         list.repeat('q', 600000 - XGRAM.size());
         list.bytes += '\n';
         list.hit_line();
         list.fill_to(BLOCK + 3 * SLICE);
         list.repeat('r', 1000000);
         list.bytes += '\n';
         list.hit_line();
         list.fill_to(3 * BLOCK + 777);
         return list.bytes;
     }},
    {"line_longer_than_a_block",
     [] {
         list_writer list(8);
         list.fill_to(100);
         list.bytes += XGRAM;
         list.repeat('s', 9000000);
         list.bytes += '\n';
         list.hit_line();
         list.fill_to(2 * BLOCK + BLOCK / 2);
         return list.bytes;
     }},
    {"no_line_feed_in_three_blocks",
     [] {
         list_writer list(9);
         while (list.bytes.size() < 3 * BLOCK + 12345) {
             list.bytes += static_cast<char>('a' + list.random() % 26);
         }
         return list.bytes;
     }},
};

// Random layouts: short lines, hits, lines at the line rule's edges, carriage
// returns, zero and high bytes, and long lines up to a slice, so that the
// split points and block ends fall anywhere in a line.
std::string random_layout(uint32_t seed)
{
    list_writer list(seed);
    std::mt19937& random = list.random;
    const size_t size = 3 * BLOCK + random() % BLOCK;
    while (list.bytes.size() < size) {
        const uint32_t pick = random() % 100;
        if (pick < 70) {
            list.fill_to(list.bytes.size() + 1 + random() % 400);
        } else if (pick < 80) {
            list.hit_line();
        } else if (pick < 88) {
            // 125 to 129 bytes before the line feed; 127 only with a carriage
            // return, since without one it would end the run.
            const size_t length = 125 + random() % 5;
            list.repeat(static_cast<char>('a' + random() % 3), length - 1);
            list.bytes += length == 127 || random() % 2 == 0 ? '\r' : 'x';
            list.bytes += '\n';
        } else if (pick < 92) {
            list.bytes += random() % 2 == 0 ? "\n" : "\r\n";
        } else if (pick < 95) {
            list.bytes += std::string("hit-\0ine-0000000\n", 17);
            list.bytes += "hit-line-\xe9\xe9\xe9\xe9\xe9\xe9\xe9\r\n";
        } else {
            list.repeat('l', 1000 + random() % (SLICE - 1000));
            list.bytes += '\n';
        }
    }
    if (random() % 2 == 0) {
        list.bytes += "hit-line-unended"; // an unterminated last line
    }
    return list.bytes;
}

/*! expect_run_gives() :
 *  Runs `program` with `xgram` and `limit` on list.txt in `directory` and
 *  holds its standard output, exit status and Nearword.txt against
 *  `expected`: hits in file order where the sections run in order, the same
 *  multiset of lines otherwise.
 *  @return the run, for further checks. */
program_result expect_run_gives(const std::string& program, const std::string& directory, const std::string& xgram,
                                int32_t limit, const reference_counts& expected,
                                const std::vector<std::string>& environment, bool file_order)
{
    bool timed_out = false;
    const program_result result = run_program_guarded(program, {std::to_string(limit), xgram, "list.txt"}, directory,
                                                      TIMEOUT_SECONDS, timed_out, environment);
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_SAME_TEXT(mask_thread_counts(mask_performance(result.standard_output)),
                     complete_run_output(program_named(program), expected));
    if (file_order) {
        EXPECT_SAME_TEXT(result.output_file, join_lines(expected.hits)) << "hits differ from the file order";
    } else {
        EXPECT_SAME_TEXT(sorted_text(result.output_file), sorted_text(join_lines(expected.hits)))
            << "the hits differ";
    }
    return result;
}

/*! expect_run_matches_reference() : expect_run_gives on `list`, held
 *  against the reference run of the same bytes. */
void expect_run_matches_reference(const std::string& program, const std::string& list)
{
    const reference_counts expected = reference_run(list, XGRAM, LIMIT, 126, false);
    ASSERT_FALSE(expected.ends_run) << "the layout holds a line that ends the run";
    scratch_directory scratch;
    scratch.write_file("list.txt", list);
    expect_run_gives(program, scratch.path, XGRAM, LIMIT, expected, {}, !program_named(program).openmp_build);
}

std::string program_name(const std::string& program)
{
    std::string name = program;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// Test names and failure reports show the row's name, not its bytes.
void PrintTo(const list_layout& row, std::ostream* out)
{
    *out << row.name;
}

class r2_layout : public testing::TestWithParam<std::tuple<list_layout, const char*>> {};

TEST_P(r2_layout, matches_reference)
{
    const std::string program = std::get<1>(GetParam());
    expect_run_matches_reference(program, std::get<0>(GetParam()).build());
}

INSTANTIATE_TEST_SUITE_P(edges, r2_layout, testing::Combine(testing::ValuesIn(LAYOUTS), testing::ValuesIn(R2_PROGRAMS)),
                         [](const testing::TestParamInfo<std::tuple<list_layout, const char*>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    program_name(std::get<1>(info.param));
                         });

class r2_random_layout : public testing::TestWithParam<std::tuple<uint32_t, const char*>> {};

TEST_P(r2_random_layout, total_is_line_feeds_and_matches_reference)
{
    const std::string program = std::get<1>(GetParam());
    expect_run_matches_reference(program, random_layout(std::get<0>(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(seeds, r2_random_layout,
                         testing::Combine(testing::Values(11u, 12u, 13u, 14u), testing::ValuesIn(R2_PROGRAMS)),
                         [](const testing::TestParamInfo<std::tuple<uint32_t, const char*>>& info) {
                             return "seed_" + std::to_string(std::get<0>(info.param)) + "_" +
                                    program_name(std::get<1>(info.param));
                         });

// Lines that end the run just past split points 3 and 11 of the second block.
TEST(r2_fatal_line_in_full_block, both_builds_end_with_status_2_and_keep_earlier_hits)
{
    list_writer list(21);
    list.fill_to(BLOCK + split_point(3));
    const size_t first_fatal = list.bytes.size();
    list.repeat('z', 127);
    list.bytes += '\n';
    list.fill_to(BLOCK + split_point(11));
    const size_t second_fatal = list.bytes.size();
    list.repeat('z', 127);
    list.bytes += '\n';
    list.fill_to(3 * BLOCK + 4321);
    const std::string& bytes = list.bytes;

    // Lines of the first block's slices end at its last line feed; the second
    // block holds the first one's carry-over and ends BLOCK bytes later.
    const size_t first_block_end = bytes.rfind('\n', BLOCK - 1);
    const size_t carry = BLOCK - 1 - first_block_end;
    const size_t second_block_end = bytes.rfind('\n', 2 * BLOCK - carry - 1);
    const std::vector<std::string> first_block_hits =
        reference_run(bytes.substr(0, first_block_end + 1), XGRAM, LIMIT, 126, false).hits;
    std::string harmless = bytes.substr(0, second_block_end + 1);
    harmless[first_fatal + 126] = '\r';
    harmless[second_fatal + 126] = '\r';
    const std::vector<std::string> second_block_hits = reference_run(harmless, XGRAM, LIMIT, 126, false).hits;
    const reference_counts before_fatal = reference_run(bytes, XGRAM, LIMIT, 126, false);
    ASSERT_TRUE(before_fatal.ends_run);

    scratch_directory scratch;
    scratch.write_file("list.txt", bytes);
    for (const char* program : R2_PROGRAMS) {
        SCOPED_TRACE(program);
        bool timed_out = false;
        const program_result result = run_program_guarded(program, {std::to_string(LIMIT), XGRAM, "list.txt"},
                                                          scratch.path, TIMEOUT_SECONDS, timed_out);
        ASSERT_FALSE(timed_out);
        EXPECT_EQ(result.standard_error, "");
        const program_record& record = program_named(program);
        EXPECT_EQ(result.exit_status, record.ending_line_status);
        EXPECT_SAME_TEXT(mask_thread_counts(result.standard_output),
                         record.banner + record.startup_lines + expected_text::XGRAM_EXCEEDING);
        if (!record.openmp_build) {
            EXPECT_SAME_TEXT(result.output_file, join_lines(before_fatal.hits)) << "not exactly the earlier hits";
            continue;
        }
        // Sections of the second block may or may not have got to their hits.
        const std::vector<std::string> written = sorted_lines(result.output_file);
        const std::set<std::string> written_set(written.begin(), written.end());
        EXPECT_EQ(written_set.size(), written.size()) << "a hit was written twice";
        for (const std::string& hit : first_block_hits) {
            ASSERT_EQ(written_set.count(hit), 1u) << "hit of the first block lost: " << hit;
        }
        const std::set<std::string> possible(second_block_hits.begin(), second_block_hits.end());
        for (const std::string& line : written) {
            ASSERT_EQ(possible.count(line), 1u) << "written but not a hit of the first two blocks: " << line;
        }
    }
}

// A real word list, copied past two blocks, on team sizes from one thread to
// twice the sections: the same counts and lines every time.
TEST(r2_word_list, same_results_on_every_thread_count)
{
    const std::string words = read_file("/usr/share/dict/american-english-insane");
    ASSERT_FALSE(words.empty()) << "the wamerican-insane word list is not installed";
    std::string list;
    while (list.size() <= 2 * BLOCK) {
        list += words;
    }
    const std::string xgram = "suggester";
    const int32_t limit = 3;
    const reference_counts expected = reference_run(list, xgram, limit, 126, false);
    ASSERT_GT(expected.dumped, 100u);

    scratch_directory scratch;
    scratch.write_file("list.txt", list);
    unsetenv("OMP_NUM_THREADS"); // the first of two entries would win
    const std::string threads[] = {"1", "2", "7", "16", "32"};
    for (const std::string& thread_count : threads) {
        SCOPED_TRACE(thread_count + " threads");
        const program_result result = expect_run_gives("nearword-r2-mt", scratch.path, xgram, limit, expected,
                                                       {"OMP_NUM_THREADS=" + thread_count}, thread_count == "1");
        EXPECT_NE(result.standard_output.find("omp_get_max_threads( ) = " + thread_count + "\n"), std::string::npos);
    }
    SCOPED_TRACE("single-thread build");
    expect_run_gives("nearword-r2-st", scratch.path, xgram, limit, expected, {}, true);
}

} // namespace
