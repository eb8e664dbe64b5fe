// Plays every case of the shared table against build/mender.
#include <gtest/gtest.h>

#include "mender_cases.h"
#include "mender_process.h"

// Failures name the case rather than dumping its bytes.
void PrintTo(const MenderCase& c, std::ostream* out) {
    *out << c.name;
}

namespace {

class MenderCaseTest : public testing::TestWithParam<MenderCase> {};

// Each case runs in a fresh folder, so nothing written by one can be taken for the output of
// another.
TEST_P(MenderCaseTest, RunsAsTheTableSays) {
    const MenderCase& c = GetParam();
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), c.original);
    writeFile(folder.file("patch.pat"), c.patch);
    // Has to happen before the run: it is the file that the program finds under its output name.
    if (c.existingOutput) writeFile(folder.file("out.bin"), *c.existingOutput);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(withCaseFileNames(arg));

    ProcessResult result = runMender(folder.path(), args, c.standardInput);

    EXPECT_EQ(result.exitCode, c.expectedExit);
    const auto asItIs = [](const std::string& text) { return text; };
    // Both streams are compared as they are, text included, since no line ends are converted on
    // the host.
    const StreamComparison out = compareStream(result.standardOutput, withCaseFileNames(c.expectedStdout), asItIs);
    EXPECT_EQ(out.actual, out.expected) << "standard output";
    const StreamComparison err = compareStream(result.standardError, withCaseFileNames(c.expectedStderr), asItIs);
    EXPECT_EQ(err.actual, err.expected) << "standard error";
    std::string input;
    // The read must succeed as well, so a deleted input fails; the buffer is used again for the
    // patch.
    EXPECT_TRUE(readFile(folder.file("orig.bin"), input) && input == c.original) << "the original was changed";
    EXPECT_TRUE(readFile(folder.file("patch.pat"), input) && input == c.patch) << "the patch was changed";
    std::string output;
    bool outputExists = readFile(folder.file("out.bin"), output);
    // Existence is checked apart from content, because an empty output file and no output file are
    // different results.
    if (c.expectedOutput) {
        ASSERT_TRUE(outputExists) << "no output file";
        EXPECT_EQ(output, *c.expectedOutput);
    } else {
        EXPECT_FALSE(outputExists) << "an output file was written";
    }
}

// gtest rejects two cases with the same name here.
INSTANTIATE_TEST_SUITE_P(Table, MenderCaseTest, testing::ValuesIn(menderCases),
                         [](const testing::TestParamInfo<MenderCase>& info) { return std::string(info.param.name); });

}  // namespace
