// A regular file that takes no more bytes, as on a full disk: the output is
// written by a thread of mender's own there, and a write that fails must end
// the program as it would have where it happened. The limit is the system's
// file size limit (`ulimit -f`), whose signal would end the program on the
// spot, with the output cut and no message, had mender not turned it off.
#include <gtest/gtest.h>

#include "mender_cases.h"
#include "mender_process.h"

namespace {

const int32_t sizeLimit = 65536;

struct SizeLimitCase {
    const char* name;
    std::string original;
    std::string patch;
    int expectedExit;
    std::string expectedStderr;
    std::string expectedOutput;
};

const std::string longData = repeatedPattern(600000);

const SizeLimitCase sizeLimitCases[] = {
    {"InsertedDataPastTheLimit", sampleOriginal, hexBytes("A7 A5") + longData, 9, writeError,
     longData.substr(0, sizeLimit)},
    {"LongCopyPastTheLimit", longData, hexBytes("A7 A3 FE 00 09 27 BF"), 9, writeError, longData.substr(0, sizeLimit)},
    // The failed write came first: a patch cut short after it is not what
    // the program reports.
    {"PatchCutShortAfterTheFailure", sampleOriginal, hexBytes("A7 A5") + longData.substr(0, 200000) + hexBytes("A7"), 9,
     writeError, longData.substr(0, sizeLimit)},
    {"UnderTheLimit", sampleOriginal, samplePatch, 0, "", "xyCDEzGH"},
};

void PrintTo(const SizeLimitCase& c, std::ostream* out) {
    *out << c.name;
}

class FileSizeLimitTest : public testing::TestWithParam<SizeLimitCase> {};

TEST_P(FileSizeLimitTest, EndsWhereTheWriteFailed) {
    const SizeLimitCase& c = GetParam();
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), c.original);
    writeFile(folder.file("patch.pat"), c.patch);
    ProcessResult result = runProgram("/usr/bin/prlimit", folder.path(),
                                      {"--fsize=" + std::to_string(sizeLimit), MENDER_PATH, "orig.bin", "patch.pat",
                                       "out.bin"},
                                      "");

    EXPECT_EQ(result.exitCode, c.expectedExit);
    EXPECT_EQ(result.standardError, c.expectedStderr);
    EXPECT_TRUE(folder.read("out.bin") == c.expectedOutput)
        << "out.bin has " << folder.read("out.bin").size() << " bytes, expected " << c.expectedOutput.size();
}

INSTANTIATE_TEST_SUITE_P(Limits, FileSizeLimitTest, testing::ValuesIn(sizeLimitCases),
                         [](const testing::TestParamInfo<SizeLimitCase>& info) { return std::string(info.param.name); });

}  // namespace
