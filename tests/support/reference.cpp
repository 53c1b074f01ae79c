/*
 * Computes the expected totals and hits of a run straight from the list text. reference_run cuts
 * the list at line feeds, filters lines by length, then keeps those whose reference_distance is
 * within the limit. Neither function holds state between calls.
 */
#include "reference.h"

#include <algorithm>

uint32_t reference_distance(const std::string& a, const std::string& b)
{
    std::vector<uint32_t> previous(b.size() + 1), current(b.size() + 1);
    for (size_t c = 0; c <= b.size(); ++c) {
        previous[c] = static_cast<uint32_t>(c);
    }
    for (size_t r = 1; r <= a.size(); ++r) {
        current[0] = static_cast<uint32_t>(r);
        for (size_t c = 1; c <= b.size(); ++c) {
            const uint32_t substitution = previous[c - 1] + (a[r - 1] == b[c - 1] ? 0 : 1);
            current[c] = std::min({substitution, previous[c] + 1, current[c - 1] + 1});
        }
        // The finished row becomes previous, so after the last swap the answer lies there, as it
        // does when a is empty and no row is computed.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

reference_counts reference_run(const std::string& list, const std::string& xgram, int32_t limit,
                               int max_xgram_length, bool search_up_to_zero)
{
    reference_counts counts;
    const uint32_t widest = static_cast<uint32_t>(limit);
    size_t start = 0;
    for (;;) {
        const size_t line_feed = list.find('\n', start);
        if (line_feed == std::string::npos) {
            break;
        }
        ++counts.total;
        std::string line = list.substr(start, line_feed - start);
        start = line_feed + 1;
        const size_t r = line.size();
        // With 126, lengths from 128 up are skipped; 127 passes only if its last byte is a
        // carriage return, and otherwise ends the run.
        if (r == 0 || r >= static_cast<size_t>(max_xgram_length) + 2) {
            continue;
        }
        if (line.back() == '\r') {
            line.pop_back();
        } else if (r == static_cast<size_t>(max_xgram_length) + 1) {
            counts.ends_run = true;
            break;
        }
        const int64_t difference = static_cast<int64_t>(line.size()) - static_cast<int64_t>(xgram.size());
        if (static_cast<uint64_t>(difference < 0 ? -difference : difference) > widest) {
            continue;
        }
        ++counts.checked;
        // Without a zero byte find gives npos and substr keeps the whole line.
        const std::string written = line.substr(0, line.find('\0'));
        if (reference_distance(search_up_to_zero ? written : line, xgram) <= widest) {
            ++counts.dumped;
            counts.hits.push_back(written);
        }
    }
    return counts;
}
