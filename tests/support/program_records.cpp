/*
 * Builds the expected texts and limits of the programs from shared literals and hands the records
 * out as a list or by name. The builders for revisions 2 and 2- take an OpenMP flag that picks the
 * thread lines, so each serves two builds, while revision 1+++ has a single record. The table is
 * made at the first request and then shared by reference.
 */
#include "program_records.h"

#include <ctype.h>  /* isalnum */
#include <stdlib.h> /* abort */

#include "text_helpers.h"

// Constants, not objects built at start-up: the tests' tables read the
// records while their own statics are built.
namespace {

constexpr const char* BANNER_START = "Nearword, an x-gram suggesteress using Wagner-Fischer Levenshtein Distance, ";

std::string banner(const char* revision, const char* date)
{
    return std::string(BANNER_START) + revision + ", copyleft by the Nearword authors " + date + ".\n";
}

constexpr const char* USAGE_LINE = "Usage: Nearword AtMostLevenshteinDistance xgram xgramfile\n";
constexpr const char* EXAMPLES = "Example1: E:\\>Nearword 0 ramjet VORTELMA.wrd\n"
                                 "Example2: E:\\>Nearword 3 psychedlicize VORTELMA.wrd\n";
constexpr const char* R2_NOTES =
    "Note1: Longest xgram could be 126 chars.\n"
    "Note2: Revision 1+++ is good but parses and searches the lines single-threadedly, it is SLOW!\n"
    "       Revision 2- is good but parses the lines single-threadedly and searches the lines multi-threadedly.\n"
    "       The damage is undone in r.2, parsing (as well as searching) is made by those 16 threads.\n"
    "Note3: Each line should end with [CR]LF, that is Windows or/and UNIX style.\n";

std::string short_usage(int longest_xgram)
{
    // The brackets make the middle part a std::string before the literals on either side join it.
    // Without them USAGE_LINE and the next literal would be two pointers added together, which
    // does not compile.
    return USAGE_LINE + ("Note: Longest xgram could be " + std::to_string(longest_xgram) + " chars.\n") + EXAMPLES;
}

// The counts vary by machine, so a run's output is masked to "#" before it is compared with this.
constexpr const char* MANY_THREADS = "omp_get_num_procs( ) = #\n"
                                     "omp_get_max_threads( ) = #\n"
                                     "Enforcing HEXADECAD i.e. hexadecuple-threads ...\n";
constexpr const char* ONE_THREAD = "Enforcing MONAD i.e. single-thread ...\n";
constexpr const char* ALLOCATING = "Allocating memory 8MB ... ";
constexpr const char* GRANTED = "OK\n";
// The message begins with a line feed of its own, and puts adds one.
constexpr const char* DENIED = "\nNearword: Needed memory allocation denied!\n\n";

std::string startup_lines(bool openmp)
{
    return std::string(openmp ? MANY_THREADS : ONE_THREAD) + ALLOCATING + GRANTED;
}

std::string heap_block_refused_lines(bool openmp)
{
    return std::string(openmp ? MANY_THREADS : ONE_THREAD) + ALLOCATING + DENIED;
}

constexpr const char* PER_CLOCK = "Nearword: Performance: # KB/clock\n"
                              "Nearword: Performance: # xgrams/clock\n";
constexpr const char* PER_SECOND = "Nearword: Performance: # xgrams/s\n";

program_record revision_2(const std::string& name, bool openmp)
{
    // The values fill program_record by position, so they must follow its field order. Swapping
    // the neighbouring start-up and refusal strings would still compile and give wrong
    // expectations.
    return {name,
            banner("revision 2", "2013-Jan-30"),
            std::string(USAGE_LINE) + R2_NOTES + EXAMPLES,
            126,
            zero_byte_rule::searched_as_a_byte,
            2,
            ending_line_keeps::every_hit_before_it,
            startup_lines(openmp),
            heap_block_refused_lines(openmp),
            openmp,
            PER_CLOCK,
            false};
}

program_record revision_2minus(const std::string& name, bool openmp)
{
    return {name,
            banner("revision 2-", "2013-Jan-25"),
            short_usage(126),
            126,
            zero_byte_rule::ends_the_search,
            1,
            ending_line_keeps::hits_of_searched_batches,
            startup_lines(openmp),
            heap_block_refused_lines(openmp),
            openmp,
            PER_CLOCK,
            false};
}

program_record revision_1()
{
    // The limit stands twice, in the usage note and as longest_xgram, and the two must change
    // together.
    return {"nearword-r1",
            banner("revision 1+++", "2013-Jan-21"),
            short_usage(128),
            128,
            zero_byte_rule::searched_as_a_byte,
            1,
            ending_line_keeps::every_hit_before_it,
            "",
            "",
            false,
            PER_SECOND,
            true};
}

} // namespace

const std::vector<program_record>& all_programs()
{
    // Being local, the table is built on first use, whatever order the files' statics start in. It
    // never changes afterwards, so references and pointers to its records stay valid.
    static const std::vector<program_record> programs = {
        revision_2("nearword-r2-mt", true),          revision_2("nearword-r2-st", false),
        revision_2minus("nearword-r2minus-mt", true), revision_2minus("nearword-r2minus-st", false),
        revision_1(),
    };
    return programs;
}

const program_record& program_named(const std::string& name)
{
    for (const program_record& program : all_programs()) {
        if (program.name == name) {
            return program;
        }
    }
    // There is no record to return a reference to, so a misspelt name stops the test program here.
    abort();
}

void PrintTo(const program_record& program, std::ostream* out)
{
    *out << program.name;
}

std::string test_name(std::string text)
{
    for (char& c : text) {
        // isalnum is undefined for negative values other than EOF, hence the cast.
        // "nearword-r2-mt" becomes "nearword_r2_mt"; texts that differ only in punctuation come
        // out alike and would clash as test names.
        if (!isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return text;
}

namespace expected_text {

std::string totals_line(uint64_t total, uint64_t checked, uint64_t dumped)
{
    return TOTALS_LINE_HEAD + grouped(total) + "/" + grouped(checked) + "/" + grouped(dumped) + "\n";
}

} // namespace expected_text
