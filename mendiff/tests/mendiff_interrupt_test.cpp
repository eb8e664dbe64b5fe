// An interrupted mendiff leaves no patch: it writes a temporary file beside
// the patch file and renames it only when whole, and SIGINT or SIGTERM
// remove it, while mendiff searches and while it writes. An older patch
// under the name stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "file_pairs.h"
#include "temporary_folder.h"

namespace {

// The files in `folder` other than the two inputs.
std::vector<std::string> leftOver(const TemporaryFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename();
        if (name != "orig.bin" && name != "new.bin")
            names.push_back(name);
    }
    return names;
}

pid_t startMendiff(const TemporaryFolder& folder) {
    const std::string original = folder.file("orig.bin"), changed = folder.file("new.bin"),
                      patch = folder.file("patch.pat");
    pid_t child = fork();
    if (child == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(MENDIFF_PATH, MENDIFF_PATH, original.c_str(), changed.c_str(), patch.c_str(), nullptr);
        _exit(127);
    }
    return child;
}

// The temporary file beside patch.pat once it holds at least `bytes` bytes;
// empty when mendiff ended first.
std::string temporaryFile(const TemporaryFolder& folder, pid_t child, off_t bytes) {
    for (;;) {
        for (const std::string& name : leftOver(folder)) {
            struct stat status;
            if (name.rfind(".patch.pat.", 0) == 0 && stat(folder.file(name).c_str(), &status) == 0 &&
                status.st_size >= bytes)
                return name;
        }
        if (waitpid(child, nullptr, WNOHANG) == child)
            return "";
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

struct InterruptCase {
    const char* name;
    int signal;
    off_t writtenBefore;  // bytes in the temporary file when the signal comes
    bool olderPatch;
};

const InterruptCase interruptCases[] = {
    {"InterruptWhileSearching", SIGINT, 0, false},
    {"InterruptWhileWriting", SIGINT, 1 << 20, false},
    {"TerminateWhileSearching", SIGTERM, 0, false},
    {"TerminateWhileWriting", SIGTERM, 1 << 20, true},
};

void PrintTo(const InterruptCase& c, std::ostream* out) {
    *out << c.name;
}

class MendiffInterrupted : public testing::TestWithParam<InterruptCase> {};

TEST_P(MendiffInterrupted, LeavesNoPatchAndNoTemporaryFile) {
    const InterruptCase& c = GetParam();
    TemporaryFolder folder;
    // New bytes with nothing to copy: a patch as large as the new file,
    // written in pieces over a while.
    writeFile(folder.file("orig.bin"), file_pairs::randomBytes(1, 1000));
    writeFile(folder.file("new.bin"), file_pairs::randomBytes(2, 48 << 20));
    const std::string older = "an older patch";
    if (c.olderPatch)
        writeFile(folder.file("patch.pat"), older);

    const pid_t child = startMendiff(folder);
    ASSERT_GT(child, 0);
    const std::string temporary = temporaryFile(folder, child, c.writtenBefore);
    ASSERT_NE(temporary, "") << "mendiff ended before the signal";
    kill(child, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal);
    const std::vector<std::string> expected =
        c.olderPatch ? std::vector<std::string>{"patch.pat"} : std::vector<std::string>{};
    EXPECT_EQ(leftOver(folder), expected);
    if (c.olderPatch) {
        EXPECT_EQ(folder.read("patch.pat"), older);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, MendiffInterrupted, testing::ValuesIn(interruptCases),
                         [](const testing::TestParamInfo<InterruptCase>& info) { return std::string(info.param.name); });

}  // namespace
