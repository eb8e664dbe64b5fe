// The applier in the test's own process, on streams that only a program of
// its own can make. Runs one after another, as mendiff's tests and the fuzz
// targets make them: each run starts clean, whatever the run before it left
// behind. The first run here fails while a thread writes its output to a
// regular file (the file size limit stops the writes, its signal ignored);
// the run after it must not inherit that failure. And a patch whose reads
// fail partway (a bad disk, a network file gone) must not pass for a patch
// that ended there.
#include <gtest/gtest.h>

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include "apply_in_process.h"
#include "mender_cases.h"

namespace {

FILE* readStream(const std::string& bytes) {
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

// Applies the patch to the sample original; the output stream is the
// caller's, flushed and closed here.
int applySample(const std::string& patch, FILE* output) {
    FILE* original = readStream(sampleOriginal);
    FILE* patchStream = readStream(patch);
    const int exitCode = applyInProcess(original, patchStream, output, 0, stderr);
    fclose(original);
    fclose(patchStream);
    return exitCode;
}

// Applies past a file size limit of 64 KiB: the writes in the background fail.
int applyPastTheSizeLimit() {
    struct sigaction ignore = {};
    struct sigaction before;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &before);
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    const struct rlimit small = {65536, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    FILE* output = tmpfile();
    const int exitCode = applySample(hexBytes("A7 A5") + repeatedPattern(600000), output);
    fclose(output);
    setrlimit(RLIMIT_FSIZE, &limit);
    sigaction(SIGXFSZ, &before, nullptr);
    return exitCode;
}

std::string appliedToMemory(const std::string& patch, int& exitCode) {
    char* bytes = nullptr;
    size_t size = 0;
    FILE* output = open_memstream(&bytes, &size);
    exitCode = applySample(patch, output);
    fclose(output);
    std::string written(bytes, size);
    free(bytes);
    return written;
}

// What a run wrote to a file, from its start.
std::string writtenTo(FILE* output) {
    fflush(output);
    std::string written(static_cast<size_t>(ftell(output)), '\0');
    rewind(output);
    written.resize(fread(&written[0], 1, written.size(), output));
    return written;
}

std::string appliedToFile(const std::string& patch, int& exitCode) {
    FILE* output = tmpfile();
    exitCode = applySample(patch, output);
    std::string written = writtenTo(output);
    fclose(output);
    return written;
}

struct NextRunCase {
    const char* name;
    std::string (*apply)(const std::string& patch, int& exitCode);
};

const NextRunCase nextRunCases[] = {
    {"ToMemory", appliedToMemory},
    {"ToRegularFile", appliedToFile},
};

void PrintTo(const NextRunCase& c, std::ostream* out) {
    *out << c.name;
}

class ApplierRunsTest : public testing::TestWithParam<NextRunCase> {};

TEST_P(ApplierRunsTest, RunAfterAFailedWriteStartsClean) {
    ASSERT_EQ(applyPastTheSizeLimit(), 9);
    int exitCode = -1;
    const std::string written = GetParam().apply(hexBytes("A7 A5 41 42"), exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(written, "AB");
}

INSTANTIATE_TEST_SUITE_P(Runs, ApplierRunsTest, testing::ValuesIn(nextRunCases),
                         [](const testing::TestParamInfo<NextRunCase>& info) { return std::string(info.param.name); });

// A patch stream that gives the bytes of `bytes` up to `failAt` and then
// fails.
struct FailingRead {
    std::string bytes;
    size_t failAt;
    size_t position = 0;
};

ssize_t readUntilFailure(void* cookie, char* buffer, size_t size) {
    FailingRead& stream = *static_cast<FailingRead*>(cookie);
    if (stream.position == stream.failAt) {
        errno = EIO;
        return -1;
    }
    const size_t count = std::min(size, stream.failAt - stream.position);
    stream.bytes.copy(buffer, count, stream.position);
    stream.position += count;
    return static_cast<ssize_t>(count);
}

struct ReadErrorCase {
    const char* name;
    std::string patch;
    size_t failAt;
    std::string expectedOutput;
};

const std::string longData = repeatedPattern(100000);

const ReadErrorCase readErrorCases[] = {
    {"AtTheFirstRead", samplePatch, 0, ""},
    {"InsideTheFirstBlock", samplePatch, 5, ""},
    // The first block is applied; the read of the next one fails.
    {"AfterTheFirstBlock", hexBytes("A7 A5") + longData, HOST_PATCH_BLOCK, longData.substr(0, HOST_PATCH_BLOCK - 2)},
};

void PrintTo(const ReadErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class PatchReadErrorTest : public testing::TestWithParam<ReadErrorCase> {};

TEST_P(PatchReadErrorTest, EndsWithItsOwnCodeAndKeepsTheOutput) {
    const ReadErrorCase& c = GetParam();
    FailingRead failing{c.patch, c.failAt};
    FILE* patch = fopencookie(&failing, "rb", {readUntilFailure, nullptr, nullptr, nullptr});
    FILE* original = readStream(sampleOriginal);
    FILE* output = tmpfile();
    ASSERT_TRUE(patch != nullptr && original != nullptr && output != nullptr);

    EXPECT_EQ(applyInProcess(original, patch, output, 0, stderr), 15);
    const std::string written = writtenTo(output);
    EXPECT_TRUE(written == c.expectedOutput) << written.size() << " bytes written";
    fclose(patch);
    fclose(original);
    fclose(output);
}

INSTANTIATE_TEST_SUITE_P(Reads, PatchReadErrorTest, testing::ValuesIn(readErrorCases),
                         [](const testing::TestParamInfo<ReadErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
