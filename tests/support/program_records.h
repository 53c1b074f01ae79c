// Test support: what each of the five programs is, as the tests expect it,
// one record a program. Every text here is written out in full, never taken
// from the production code, so that a change to a text fails until the
// record is changed with it.
#ifndef NEARWORD_TESTS_PROGRAM_RECORDS_H
#define NEARWORD_TESTS_PROGRAM_RECORDS_H

#include <stdint.h> /* uint64_t */

#include <ostream>
#include <string>
#include <vector>

// How a line that holds a zero byte is searched. The length test always sees
// the whole line, and a hit is always written up to its first zero byte.
enum class zero_byte_rule {
    searched_as_a_byte, // the whole line is compared with the x-gram
    ends_the_search,    // only the text before the first zero byte is
};

// Which hits a run keeps when a line ends it.
enum class ending_line_keeps {
    every_hit_before_it,
    hits_of_searched_batches, // none of the batch still waiting to be searched
};

struct program_record {
    std::string name;
    std::string banner;
    std::string usage;
    int longest_xgram;
    zero_byte_rule zero_byte;
    int ending_line_status; // of the run that a line ends
    ending_line_keeps ending_line_keeps_hits;
    std::string startup_lines; // after the banner, thread counts as "#"
    // In place of the start-up lines when the heap block is refused; empty
    // for a program that allocates none.
    std::string heap_block_refused_lines;
    bool openmp_build;
    std::string performance_lines; // after the totals, the figures as "#"
    // The rate is per whole second with a divisor of at least 1, so a run of
    // under a second prints its Total as the rate.
    bool rate_is_total_under_a_second;
};

// The five programs, for tables that run every case against each of them.
const std::vector<program_record>& all_programs();

// The record of the program called `name`; aborts the test program when
// there is none.
const program_record& program_named(const std::string& name);

// Test names and failure messages show a program by its name.
void PrintTo(const program_record& program, std::ostream* out);

// `text` with every character that a test name may not hold as "_".
std::string test_name(std::string text);

// The texts that all programs print, as literals.
namespace expected_text {

inline constexpr const char* XGRAM_EXCEEDING = "Nearword: Incoming xgram exceeding the limit.\n";
inline constexpr const char* CANT_OPEN_OUTPUT = "Nearword: Can't open Nearword.txt file.\n";
inline constexpr const char* CANT_WRITE_OUTPUT = "Nearword: Can't write Nearword.txt file.\n";
inline constexpr const char* OUTPUT_IS_LIST = "Nearword: Can't open Nearword.txt file: it is the list file.\n";
inline constexpr const char* CANT_WRITE_STANDARD_OUTPUT = "Nearword: Can't write standard output.\n";

inline std::string cant_open_list(const std::string& name)
{
    return "Nearword: Can't open " + name + " file.\n";
}

inline std::string cant_read_list(const std::string& name)
{
    return "Nearword: Can't read " + name + " file.\n";
}

// The totals line, counts grouped by the tests' own helper.
std::string totals_line(uint64_t total, uint64_t checked, uint64_t dumped);

} // namespace expected_text

#endif
