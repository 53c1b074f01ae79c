// Test support: a plain reference for what a run must find, written without
// any of the programs' shortcuts (no prefix reuse, no row bound).
#ifndef NEARWORD_TESTS_REFERENCE_H
#define NEARWORD_TESTS_REFERENCE_H

#include <stdint.h>

#include <string>
#include <vector>

// Full-matrix Levenshtein distance with unit costs, byte for byte.
uint32_t reference_distance(const std::string& a, const std::string& b);

struct reference_counts {
    uint64_t total = 0;
    uint64_t checked = 0;
    uint64_t dumped = 0;
    bool ends_run = false;          // a line broke the line rule
    std::vector<std::string> hits;  // in file order, as written (up to the first zero byte)
};

// Applies the line rule with `max_xgram_length` (126 or 128) to every line of
// `list`, the length test on the full line, the distance on the searched text
// and stops at the first line that ends the run. `search_up_to_zero` selects
// revision 2-'s habit of searching a line only up to its first zero byte.
reference_counts reference_run(const std::string& list, const std::string& xgram, int32_t limit,
                               int max_xgram_length, bool search_up_to_zero);

#endif
