// The five programs on the same real word lists, for a table of queries and
// limits: each must give the plain reference's counts and hits, and so all
// must agree with each other. The list of copies is over 8 MiB, so revision
// 2 searches full blocks in sections and revision 2- full batches.
#include <stdint.h> /* int32_t */

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "program_records.h"
#include "reference.h"
#include "run_expectations.h"
#include "run_program.h"
#include "text_comparison.h"
#include "text_helpers.h"

namespace {

struct word_list {
    const char* name;
    const char* path;
    int copies; // the list written out this many times, one after another
};

const std::vector<word_list>& word_lists()
{
    static const std::vector<word_list> lists = {
        {"american", "/usr/share/dict/american-english", 1},
        {"american_insane", "/usr/share/dict/american-english-insane", 1},
        {"british_insane", "/usr/share/dict/british-english-insane", 1},
        {"two_copies_of_american_insane", "/usr/share/dict/american-english-insane", 2},
    };
    return lists;
}

// Test names and failure messages show a list by its name.
void PrintTo(const word_list& list, std::ostream* out)
{
    *out << list.name;
}

struct query {
    const char* name;
    std::string xgram;
};

void PrintTo(const query& shown, std::ostream* out)
{
    *out << shown.name;
}

// Short and long queries, and some with bytes above 127 (UTF-8 text).
const std::vector<query>& queries()
{
    static const std::vector<query> queries = {
        {"a", "a"},
        {"ramjet", "ramjet"},
        {"psychedlicize", "psychedlicize"},
        {"antidisestablishmentarianism", "antidisestablishmentarianism"},
        {"eclair_accented", "\xc3\xa9" "clair"},
        {"angstrom_accented", "\xc3\x85ngstr\xc3\xb6m"},
    };
    return queries;
}

using differential_case = std::tuple<word_list, query, int32_t>;

// What one program's run showed, for comparing the programs with each other.
struct run_outcome {
    std::string program;
    std::string totals;
    std::string hits; // sorted
};

class WordList : public testing::TestWithParam<differential_case> {};

TEST_P(WordList, EveryProgramGivesTheReferenceResult)
{
    const word_list& source = std::get<0>(GetParam());
    const std::string& xgram = std::get<1>(GetParam()).xgram;
    const int32_t limit = std::get<2>(GetParam());

    const std::string one_copy = read_file(source.path);
    ASSERT_FALSE(one_copy.empty()) << source.path << " is missing: scripts/install-deps.sh installs it";
    std::string list;
    for (int i = 0; i < source.copies; ++i) {
        list += one_copy;
    }
    scratch_directory directory;
    const std::string list_path = source.copies == 1 ? std::string(source.path)
                                                     : directory.write_file("list.txt", list);

    // One reference for each line rule and way of searching a zero byte.
    std::map<std::string, reference_counts> references;
    std::vector<run_outcome> outcomes;
    for (const program_record& program : all_programs()) {
        SCOPED_TRACE(program.name);
        const std::string key = std::to_string(program.longest_xgram) +
                                (program.zero_byte == zero_byte_rule::ends_the_search ? "z" : "");
        if (references.count(key) == 0) {
            references[key] = reference_for(program, list, xgram, limit);
        }
        const program_result result =
            run_program(program.name, {std::to_string(limit), xgram, list_path}, directory.path);
        expect_complete_run(program, result, references[key]);
        outcomes.push_back({program.name, totals_of(result.standard_output), sorted_text(result.output_file)});
    }
    ASSERT_EQ(outcomes.size(), all_programs().size());
    for (const run_outcome& outcome : outcomes) {
        SCOPED_TRACE(outcome.program + " against " + outcomes.front().program);
        EXPECT_EQ(outcome.totals, outcomes.front().totals);
        EXPECT_SAME_TEXT(outcome.hits, outcomes.front().hits);
    }
}

std::string print_case_name(const testing::TestParamInfo<differential_case>& info)
{
    return test_name(std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_limit_" +
                     std::to_string(std::get<2>(info.param)));
}

INSTANTIATE_TEST_SUITE_P(Differential, WordList,
                         testing::Combine(testing::ValuesIn(word_lists()), testing::ValuesIn(queries()),
                                          testing::Values(0, 1, 2, 3, 4)),
                         print_case_name);

} // namespace
