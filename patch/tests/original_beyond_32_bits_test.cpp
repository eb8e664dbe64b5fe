// Originals that reach the last 32-bit position (a disk image, a large
// archive): a copy may take every byte up to it, and one that would take the
// byte at it is refused like a repositioning there (code 6), whether it goes
// in large pieces or, traced, block by block. The originals are sparse files:
// gigabytes that take no room and read as zeros.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "mender_cases.h"
#include "mender_process.h"

namespace {

const int64_t lastPosition = INT32_MAX;

struct FarCopyCase {
    const char* name;
    int64_t originalSize;
    std::string patch;
    int expectedExit;
    std::string expectedMessage;  // the last line on standard error
    size_t expectedOutputSize;    // zeros
};

// DEL 2147483000 or 2147482000, before an EQL of 1000 or 2000 (0x3E8,
// 0x7D0); CopyToTheLastPosition's DEL is 2147482647.
const std::string toNearTheEnd = hexBytes("A7 A4 FE 7F FF FD 78");
const std::string toAKibibyteBefore = hexBytes("A7 A4 FE 7F FF F9 90");

const FarCopyCase farCopyCases[] = {
    {"CopyToTheLastPosition", lastPosition + 4096, hexBytes("A7 A4 FE 7F FF FC 17 A7 A3 FD 03 E8"), 0, "", 1000},
    {"CopyOverTheLastPosition", lastPosition + 4096, toNearTheEnd + hexBytes("A7 A3 FD 03 E8"), 6,
     "Could not position on original file (skip 1000).\n", 0},
    // The block before the one that holds the last position is written.
    {"SecondBlockOverTheLastPosition", lastPosition + 4096, toAKibibyteBefore + hexBytes("A7 A3 FD 07 D0"), 6,
     "Could not position on original file (skip 976).\n", 1024},
    {"OriginalEndsAtTheLastPosition", lastPosition, toNearTheEnd + hexBytes("A7 A3 FD 03 E8"), 6,
     "Could not position on original file (skip 1000).\n", 0},
    // The original ends first: a read that falls short.
    {"OriginalEndsBeforeTheLastPosition", lastPosition - 100, toNearTheEnd + hexBytes("A7 A3 FD 03 E8"), 8,
     "Error reading original file.\n", 0},
};

void PrintTo(const FarCopyCase& c, std::ostream* out) {
    *out << c.name;
}

class OriginalBeyond32BitsTest : public testing::TestWithParam<FarCopyCase> {};

TEST_P(OriginalBeyond32BitsTest, EndsAsTheRangeRuleSays) {
    const FarCopyCase& c = GetParam();
    TemporaryFolder folder;
    const int file = open(folder.file("orig.bin").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_TRUE(file >= 0 && ftruncate(file, c.originalSize) == 0);
    close(file);
    writeFile(folder.file("patch.pat"), c.patch);

    for (const char* traceLevel : {"", "-vvv"}) {
        std::vector<std::string> args = {"orig.bin", "patch.pat", "out.bin"};
        if (*traceLevel != '\0')
            args.insert(args.begin(), traceLevel);
        ProcessResult result = runMender(folder.path(), args, "");
        EXPECT_EQ(result.exitCode, c.expectedExit) << traceLevel;
        const std::string& errors = result.standardError;
        EXPECT_TRUE(errors.size() >= c.expectedMessage.size() &&
                    errors.compare(errors.size() - c.expectedMessage.size(), std::string::npos, c.expectedMessage) == 0)
            << traceLevel << ": " << errors.substr(errors.size() > 300 ? errors.size() - 300 : 0);
        const std::string output = folder.read("out.bin");
        EXPECT_TRUE(output == std::string(c.expectedOutputSize, '\0'))
            << traceLevel << ": " << output.size() << " bytes written";
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, OriginalBeyond32BitsTest, testing::ValuesIn(farCopyCases),
                         [](const testing::TestParamInfo<FarCopyCase>& info) { return std::string(info.param.name); });

}  // namespace
