// Runs of the applier one after another in one process, as mendiff's tests
// and the fuzz targets make them: each run starts clean, whatever the run
// before it left behind. The first run here fails while a thread writes its
// output to a regular file (the file size limit stops the writes, its
// signal ignored); the run after it must not inherit that failure.
#include <gtest/gtest.h>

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

std::string appliedToFile(const std::string& patch, int& exitCode) {
    FILE* output = tmpfile();
    exitCode = applySample(patch, output);
    fflush(output);
    std::string written(static_cast<size_t>(ftell(output)), '\0');
    rewind(output);
    written.resize(fread(&written[0], 1, written.size(), output));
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

}  // namespace
