// Fuzz support -- how one fuzz input becomes a run, and how a run's result is
// held against the plain reference.
//
// An input is [limit byte][x-gram length byte][shape byte][x-gram][list file].
// The first bytes are few on purpose: the fuzzer spends its effort on the list.
#ifndef NEARWORD_TESTS_FUZZ_INPUT_H
#define NEARWORD_TESTS_FUZZ_INPUT_H

#include <stddef.h> /* size_t */
#include <stdint.h> /* int32_t, uint8_t, uint64_t, INT32_MIN, INT32_MAX */
#include <stdio.h>  /* fprintf */
#include <stdlib.h> /* abort */

#include <string>

#include "memory_output.h"
#include "reference.h"
#include "scan_result.h"
#include "text_helpers.h"

struct fuzz_case {
    int32_t limit;
    std::string xgram; // a command-line argument: no zero byte
    std::string list;
    // Bytes that the list file claims beyond those it delivers, as when the
    // file shrinks while a run reads it.
    uint64_t missing_bytes;
};

/*! fuzz_limit() :
 *  Mostly the small limits that users give, now and then one whose unsigned
 *  reading matters (negative, or as long as a line). */
inline int32_t fuzz_limit(uint8_t byte)
{
    static const int32_t SPECIAL_LIMITS[16] = {-1,  -2,  INT32_MIN, INT32_MAX, -127, -129, 125,  126,
                                               127, 128, 129,       1000,      -1000, 7,   8,    0};
    return byte >= 240 ? SPECIAL_LIMITS[byte - 240] : static_cast<int32_t>(byte % 7);
}

/*! split_fuzz_input() :
 *  @return the run that `data` describes, its x-gram cut to at most
 *          `max_xgram_length` bytes and at its first zero byte. The shape
 *          byte's top three bits pick what else happens: 7 and 5 repeat the
 *          list to just around 32 KiB or 64 KiB, where the streaming readers
 *          change from blocks to single bytes (only with `block_reader`,
 *          since nothing else has such a boundary); 6 and 5 make the file
 *          claim 1 to 32 bytes more than it holds. Long lists are rare on
 *          purpose: the reference is slow on them. */
inline fuzz_case split_fuzz_input(const uint8_t* data, size_t size, int max_xgram_length, bool block_reader)
{
    fuzz_case run{0, std::string(), std::string(), 0};
    if (size < 3) {
        return run;
    }
    run.limit = fuzz_limit(data[0]);
    const size_t wanted = data[1] % (static_cast<size_t>(max_xgram_length) + 1);
    const uint8_t shape = data[2];
    data += 3;
    size -= 3;
    const size_t xgram_bytes = wanted < size ? wanted : size;
    run.xgram.assign(reinterpret_cast<const char*>(data), xgram_bytes);
    run.xgram.resize(run.xgram.find('\0') == std::string::npos ? run.xgram.size() : run.xgram.find('\0'));
    run.list.assign(reinterpret_cast<const char*>(data + xgram_bytes), size - xgram_bytes);

    const uint32_t mode = shape >> 5;
    const uint32_t n = shape & 0x1f;
    if ((mode == 7 || mode == 5) && block_reader && !run.list.empty()) {
        const size_t target = 32768 * (1 + (n & 1)) + (n >> 1) - 8;
        const std::string piece = run.list;
        while (run.list.size() < target) {
            run.list += piece;
        }
        run.list.resize(target);
    }
    if (mode == 6 || mode == 5) {
        run.missing_bytes = 1 + n;
    }
    return run;
}

/*! fuzz_fail() : reports a broken promise of a scanner and aborts. */
[[noreturn]] inline void fuzz_fail(const char* what)
{
    fprintf(stderr, "%s\n", what);
    abort();
}

/*! expect_reference() :
 *  Holds a scanner's counts, whether it ended the run, and what it wrote
 *  against `expected`. Any difference is printed and aborts, which the fuzzer
 *  reports as a crash and the replay as a failed test. */
inline void expect_reference(const char* scanner, const fuzz_case& run, const reference_counts& expected,
                             uint64_t total, uint64_t checked, uint64_t dumped, bool ended,
                             const std::string& output)
{
    const std::string expected_output = join_lines(expected.hits);
    if (total == expected.total && checked == expected.checked && dumped == expected.dumped &&
        ended == expected.ends_run && output == expected_output) {
        return;
    }
    fprintf(stderr,
            "%s differs from the reference (limit %d, x-gram of %zu bytes, list of %zu bytes, %llu missing):\n"
            "  got      %llu/%llu/%llu, ends run %d, %zu output bytes\n"
            "  expected %llu/%llu/%llu, ends run %d, %zu output bytes\n",
            scanner, run.limit, run.xgram.size(), run.list.size(), static_cast<unsigned long long>(run.missing_bytes),
            static_cast<unsigned long long>(total), static_cast<unsigned long long>(checked),
            static_cast<unsigned long long>(dumped), ended ? 1 : 0, output.size(),
            static_cast<unsigned long long>(expected.total), static_cast<unsigned long long>(expected.checked),
            static_cast<unsigned long long>(expected.dumped), expected.ends_run ? 1 : 0, expected_output.size());
    abort();
}

/*! expect_reference() : the same for a scanner adapter's result. */
inline void expect_reference(const char* scanner, const fuzz_case& run, const reference_counts& expected,
                             const scan_result& result)
{
    expect_reference(scanner, run, expected, result.total, result.checked, result.dumped, result.ended_run,
                     result.hits);
}

#endif
