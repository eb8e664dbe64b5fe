// The standard streams as pipes: nothing can be repositioned, so the
// original only moves forwards, by reading over at most 1024 bytes, and
// every block goes through the program's own buffers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <sstream>

#include "mender_cases.h"
#include "mender_process.h"
#include "patch_writer.h"

namespace {

// Copies long and short, forward hops that a pipe allows, and data with
// escapes; larger than every buffer on the way.
struct PipeTrip {
    std::string original, patch, expected;
};

// The steps never move back, so a pipe can supply the original. The position goes from 150000 over
// 150040 and 150340 to 151364 after the long skip, stays there during the insertion and reaches
// 251668 after the last modify. The final copy takes the remaining 148332 bytes, and the new file
// has 468975.
PipeTrip forwardOnlyTrip() {
    // The fixed seed gives the same number sequence in each run, so a failure can be repeated.
    std::mt19937 random(5);
    PipeTrip trip;
    trip.original = randomBytes(random, 400000);
    std::ostringstream patch, expected;
    // The writer keeps only a view of the original, which must stay unchanged while the writer is
    // in use.
    PatchWriter writer(trip.original, patch, expected);
    writer.copy(150000);
    writer.modify(randomBytes(random, 40));
    writer.copy(300);
    // The longest hop that a pipe allows; the skip of 1 further down is the shortest.
    writer.skip(1024);
    writer.insert(randomBytes(random, 70000));
    writer.copy(300);
    writer.skip(1);
    writer.copy(100000);
    writer.modify(randomBytes(random, 3));
    writer.copy(static_cast<int32_t>(trip.original.size() - writer.position()));
    trip.patch = patch.str();
    trip.expected = expected.str();
    return trip;
}

struct PipeTripCase {
    const char* name;
    std::vector<std::string> args;
    bool originalOnStandardInput;  // else the patch
};

// The new file goes to standard output here, and the traced rows expect exactly the same bytes as
// the others: with -vvv no trace line may get in between.
const PipeTripCase pipeTripCases[] = {
    {"OriginalThroughPipe", {"-", "patch.pat"}, true},
    {"OriginalThroughPipeTraced", {"-vvv", "-", "patch.pat"}, true},
    {"PatchThroughPipe", {"orig.bin", "-"}, false},
    {"PatchThroughPipeTraced", {"-vvv", "orig.bin", "-"}, false},
};

void PrintTo(const PipeTripCase& c, std::ostream* out) {
    *out << c.name;
}

class PipeTripTest : public testing::TestWithParam<PipeTripCase> {};

TEST_P(PipeTripTest, GivesTheDescribedFile) {
    const PipeTripCase& c = GetParam();
    // Built once and shared by all rows, which only read it.
    static const PipeTrip trip = forwardOnlyTrip();
    TemporaryFolder folder;
    // Both inputs are written for every row; the arguments decide which file is opened and which
    // input comes through the pipe.
    writeFile(folder.file("orig.bin"), trip.original);
    writeFile(folder.file("patch.pat"), trip.patch);

    ProcessResult result =
        runMenderThroughPipes(folder.path(), c.args, c.originalOnStandardInput ? trip.original : trip.patch);

    // The trace can be very long, so only its beginning is shown.
    ASSERT_EQ(result.exitCode, 0) << result.standardError.substr(0, 500);
    ASSERT_EQ(result.standardOutput.size(), trip.expected.size());
    // Comparing inside EXPECT_TRUE keeps hundreds of thousands of bytes out of a failure message.
    EXPECT_TRUE(result.standardOutput == trip.expected) << "output differs from the described file";
}

INSTANTIATE_TEST_SUITE_P(Pipes, PipeTripTest, testing::ValuesIn(pipeTripCases),
                         [](const testing::TestParamInfo<PipeTripCase>& info) { return std::string(info.param.name); });

// The original comes through a pipe; the new file goes out through one.
struct PipeOriginalCase {
    const char* name;
    std::string original;
    std::string patch;
    std::vector<std::string> options;
    int expectedExit;
    std::string expectedStdout;
    std::string expectedStderr;
};

// 98 blocks of 1024 bytes and 148 more, so that a copy past the end meets a short last block.
const std::string longOriginal = repeatedPattern(100500);

const PipeOriginalCase pipeOriginalCases[] = {
    {"BackStepRefused", sampleOriginal, hexBytes("A7 A3 03 A7 A2 01 A7 A3 01"), {}, 6, "ABCD",
     "Could not position on original file (seek back 0 - 2).\n"},
    {"HopOfOneBlockReadOver", longOriginal, hexBytes("A7 A4 FD 04 00 A7 A3 01"), {}, 0, longOriginal.substr(1024, 2), ""},
    {"LongerHopRefused", longOriginal, hexBytes("A7 A4 FD 04 01 A7 A3 01"), {}, 6, "",
     "Could not position on original file (seek 1025 + 0).\n"},
    {"HopPastEndRefused", sampleOriginal, hexBytes("A7 A3 04 A7 A4 09"), {}, 6, "ABCDE",
     "Could not position on original file (seek 10 + 0).\n"},
    // The blocks that the original fills are written, the short last one is not.
    {"LongCopyPastEndFails", longOriginal, hexBytes("A7 A3 FE 00 03 0D 40"), {}, 8, longOriginal.substr(0, 100352),
     readError},
    {"TraceAfterTheBytesBeforeIt", sampleOriginal, hexBytes("A7 A3 01 A7 A5 41"), {"-d", "-vv"}, 0,
     afterBanner + "       0        0 EQL 2\nABA       2        3 EOF", ""},
    // An original that cannot be read twice is not checked before; the new
    // file still is, after the end.
    {"CheckedAfterTheEndOnly", sampleOriginal, checkedSample, {"-v"}, 0, sampleResult,
     afterBanner + sampleTraceLevel1 + newFileCheckedMessage(sampleResult)},
    {"OtherOriginalCaughtAfterTheEnd", otherOriginal, checkedSample, {}, 13, "xyCDEzGX",
     "Patch result does not match: CRC-32 " + crcText("xyCDEzGX") + ", expected " + crcText(sampleResult) +
         " (patch cut or damaged).\n"},
};

void PrintTo(const PipeOriginalCase& c, std::ostream* out) {
    *out << c.name;
}

class PipeOriginalTest : public testing::TestWithParam<PipeOriginalCase> {};

TEST_P(PipeOriginalTest, RunsAsTheTableSays) {
    const PipeOriginalCase& c = GetParam();
    TemporaryFolder folder;
    writeFile(folder.file("patch.pat"), c.patch);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-", "patch.pat"});

    ProcessResult result = runMenderThroughPipes(folder.path(), args, c.original);

    EXPECT_EQ(result.exitCode, c.expectedExit);
    const auto asItIs = [](const std::string& text) { return text; };
    const StreamComparison out = compareStream(result.standardOutput, c.expectedStdout, asItIs);
    EXPECT_TRUE(out.actual == out.expected)
        << "standard output of " << out.actual.size() << " bytes, expected " << out.expected.size();
    const StreamComparison err = compareStream(result.standardError, c.expectedStderr, asItIs);
    EXPECT_EQ(err.actual, err.expected);
}

INSTANTIATE_TEST_SUITE_P(Pipes, PipeOriginalTest, testing::ValuesIn(pipeOriginalCases),
                         [](const testing::TestParamInfo<PipeOriginalCase>& info) {
                             return std::string(info.param.name);
                         });

// A named pipe as the output is written, never read for a check line: a read
// would wait for a writer that never comes (coreutils' timeout ends it).
TEST(NamedPipeOutput, WrittenWithoutBeingRead) {
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), sampleOriginal);
    writeFile(folder.file("patch.pat"), checkedSample);
    ASSERT_EQ(mkfifo(folder.file("out.fifo").c_str(), 0600), 0);
    // Open for reading first, so that mender's open for writing finds a reader.
    const int reader = open(folder.file("out.fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    ProcessResult result =
        runProgram("/usr/bin/timeout", folder.path(), {"10", MENDER_PATH, "orig.bin", "patch.pat", "out.fifo"}, "");

    char written[16];
    const ssize_t count = read(reader, written, sizeof written);
    close(reader);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(std::string(written, count > 0 ? count : 0), sampleResult);
}

}  // namespace
