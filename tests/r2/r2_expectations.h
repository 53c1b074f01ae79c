// What revision 2's programs print, for the end-to-end tests of both builds.
#ifndef NEARWORD_TESTS_R2_EXPECTATIONS_H
#define NEARWORD_TESTS_R2_EXPECTATIONS_H

#include <stdint.h>

#include <regex>
#include <string>

#include "common/texts.h" // COPYLEFT_CLAUSE, the one text left to the builder
#include "reference.h"

inline const char* const R2_PROGRAMS[] = {"nearword-r2-mt", "nearword-r2-st"};

inline const std::string R2_BANNER = "Nearword, an x-gram suggesteress using Wagner-Fischer Levenshtein Distance, "
                                     "revision 2, " COPYLEFT_CLAUSE " 2013-Jan-30.\n";

inline const std::string LIMIT_TEXT = "Nearword: Incoming xgram exceeding the limit.\n";

inline bool is_openmp_build(const std::string& program)
{
    return program == "nearword-r2-mt";
}

/*! startup_lines() : the thread and allocation lines, with the OpenMP
 *  build's two counts as "#" (see mask_thread_counts). */
inline std::string startup_lines(const std::string& program)
{
    const std::string threads = is_openmp_build(program) ? "omp_get_num_procs( ) = #\n"
                                                           "omp_get_max_threads( ) = #\n"
                                                           "Enforcing HEXADECAD i.e. hexadecuple-threads ...\n"
                                                         : "Enforcing MONAD i.e. single-thread ...\n";
    return threads + "Allocating memory 8MB ... OK\n";
}

/*! mask_thread_counts() : the machine's processor and thread counts as "#". */
inline std::string mask_thread_counts(const std::string& standard_output)
{
    static const std::regex counts("(omp_get_(num_procs|max_threads)\\( \\) = )[0-9]+");
    return std::regex_replace(standard_output, counts, "$1#");
}

/*! grouped() : decimal digits with a comma between groups of three. */
inline std::string grouped(uint64_t value)
{
    std::string digits = std::to_string(value);
    for (size_t comma = digits.size(); comma > 3; comma -= 3) {
        digits.insert(comma - 3, ",");
    }
    return digits;
}

/*! totals_lines() : the closing lines, performance figures masked as "#". */
inline std::string totals_lines(uint64_t total, uint64_t checked, uint64_t dumped)
{
    return "Nearword: Total/Checked/Dumped xgrams: " + grouped(total) + "/" + grouped(checked) + "/" +
           grouped(dumped) + "\nNearword: Performance: # KB/clock\nNearword: Performance: # xgrams/clock\n";
}

/*! joined_lines() : the hits as Nearword.txt holds them. */
inline std::string joined_lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

#endif
