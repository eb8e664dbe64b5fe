// Long random patches against files larger than every buffer on the way
// must give exactly the file that the patch describes, also with the full
// trace and through the standard streams; after a check line, the original
// is read in more than one piece and the new file's CRC-32 taken over many
// buffers, with and without a thread that writes them.
#include <gtest/gtest.h>

#include "checked_patch.h"
#include "mender_process.h"
#include "random_patch.h"

namespace {

// Larger than every host buffer on the way.
const RoundTripShape hostShape = {700000, 3000, {16, 1500, 70000, 400000}};

struct RoundTripCase {
    const char* name;
    uint32_t seed;
    bool lonePairs;
    std::vector<std::string> args;  // the original is orig.bin or standard input
    bool originalOnStandardInput;
    bool outputOnStandardOutput;
    bool checked = false;
};

const RoundTripCase roundTripCases[] = {
    {"Files", 1, true, {"orig.bin", "patch.pat", "out.bin"}, false, false},
    {"FilesEscapesOnly", 2, false, {"orig.bin", "patch.pat", "out.bin"}, false, false},
    {"FullTraceChangesNothing", 3, true, {"-vvv", "orig.bin", "patch.pat", "out.bin"}, false, false},
    {"StandardStreams", 4, true, {"-", "patch.pat"}, true, true},
    {"FilesChecked", 5, true, {"orig.bin", "patch.pat", "out.bin"}, false, false, true},
    {"StandardStreamsChecked", 6, true, {"-", "patch.pat"}, true, true, true},
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, GivesTheDescribedFile) {
    const RoundTripCase& c = GetParam();
    RoundTrip trip = randomRoundTrip(c.seed, c.lonePairs, hostShape);
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), trip.original);
    writeFile(folder.file("patch.pat"), c.checked ? checkedPatch(trip.original, trip.expected, trip.patch) : trip.patch);

    ProcessResult result = runMender(folder.path(), c.args, c.originalOnStandardInput ? trip.original : "");

    ASSERT_EQ(result.exitCode, 0) << result.standardError.substr(0, 500);
    std::string output = result.standardOutput;
    if (!c.outputOnStandardOutput) {
        ASSERT_TRUE(readFile(folder.file("out.bin"), output));
    }
    ASSERT_EQ(output.size(), trip.expected.size());
    EXPECT_TRUE(output == trip.expected) << "output differs from the described file";
}

INSTANTIATE_TEST_SUITE_P(Random, RoundTripTest, testing::ValuesIn(roundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

}  // namespace
