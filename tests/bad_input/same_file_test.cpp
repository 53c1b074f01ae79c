// The list file that is also Nearword.txt, for all five programs. Opening
// Nearword.txt for writing would empty the list before it is read and the run
// would end in an empty success, so such a run is refused with the list
// untouched; a Nearword.txt that merely exists is still replaced.
#include <unistd.h> /* link, symlink */

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_expectations.h"
#include "run_program.h"

namespace {

const std::string LIST = "speling\nspelling\nspieling\nrubbish\nspewing\n";
const std::string SAME_FILE_MESSAGE = "Nearword: Can't open Nearword.txt file: it is the list file.\n";

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// One way for the list file to be Nearword.txt: it prepares the scratch
// directory and returns the list file argument.
struct same_file_case {
    const char* name;
    std::string (*prepare)(const scratch_directory& directory);
};

const std::vector<same_file_case>& same_file_cases()
{
    static const std::vector<same_file_case> cases = {
        {"the list named Nearword.txt",
         [](const scratch_directory& directory) {
             directory.write_file("Nearword.txt", LIST);
             return std::string("Nearword.txt");
         }},
        {"Nearword.txt a symlink to the list",
         [](const scratch_directory& directory) {
             const std::string list_path = directory.write_file("list.txt", LIST);
             EXPECT_EQ(symlink("list.txt", (directory.path + "/Nearword.txt").c_str()), 0);
             return list_path;
         }},
        {"Nearword.txt a hard link to the list",
         [](const scratch_directory& directory) {
             const std::string list_path = directory.write_file("list.txt", LIST);
             EXPECT_EQ(link(list_path.c_str(), (directory.path + "/Nearword.txt").c_str()), 0);
             return list_path;
         }},
    };
    return cases;
}

class SameFile : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        if (!program_built(GetParam())) {
            GTEST_SKIP() << GetParam() << " is not built";
        }
    }
    const std::string& program() const { return GetParam(); }
};

std::string print_program_name(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    for (char& c : name) {
        if (c == '-') {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(BadInput, SameFile, testing::ValuesIn(all_programs()), print_program_name);

// The refusal comes where Nearword.txt would be opened: the start-up lines
// are those of a run whose list file cannot be opened, and the message takes
// the place of that one's refusal.
TEST_P(SameFile, ListThatIsNearwordTxtIsRefusedAndKept)
{
    std::string start_up;
    {
        scratch_directory directory;
        const std::string missing = directory.path + "/missing.txt";
        const program_result result = run_program("bounded/" + program(), {"1", "speling", missing}, directory.path);
        const std::string refusal = "Nearword: Can't open " + missing + " file.\n";
        ASSERT_TRUE(ends_with(result.standard_output, refusal)) << result.standard_output;
        start_up = result.standard_output.substr(0, result.standard_output.size() - refusal.size());
    }
    for (const same_file_case& row : same_file_cases()) {
        SCOPED_TRACE(row.name);
        scratch_directory directory;
        const std::string list_argument = row.prepare(directory);
        const program_result result =
            run_program("bounded/" + program(), {"1", "speling", list_argument}, directory.path);
        expect_refusal(result, 1, SAME_FILE_MESSAGE);
        EXPECT_EQ(result.standard_output, start_up + SAME_FILE_MESSAGE);
        const std::string list_path = list_argument[0] == '/' ? list_argument : directory.path + "/" + list_argument;
        EXPECT_EQ(file_bytes(list_path), LIST);
        EXPECT_EQ(file_bytes(directory.path + "/Nearword.txt"), LIST);
    }
}

// Another regular file named Nearword.txt is no list file: emptied and filled
// with the hits as before.
TEST_P(SameFile, OtherFileNamedNearwordTxtIsStillReplaced)
{
    scratch_directory directory;
    directory.write_file("Nearword.txt", LIST + LIST);
    const std::string list_path = directory.write_file("list.txt", LIST);
    const program_result result = run_program("bounded/" + program(), {"1", "speling", list_path}, directory.path);
    expect_complete_run(program(), result, reference_for(program(), LIST, "speling", 1));
    EXPECT_EQ(file_bytes(list_path), LIST);
}

} // namespace
