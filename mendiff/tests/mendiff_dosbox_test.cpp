// Patches made by mendiff, applied by MENDER.COM in DOSBox: every pair of the
// table in one session, so that the DOS build's 8 KiB buffers, its seeks and
// its escapes meet what mendiff writes.
#include <dosbox_session.h>
#include <gtest/gtest.h>

#include "file_pairs.h"
#include "program_run.h"
#include "temporary_folder.h"

namespace {

// Built on the first call and shared by the set-up and the test list, so an index means the same
// pair in both.
const std::vector<FilePair>& pairs() {
    static const std::vector<FilePair> all = filePairs();
    return all;
}

// P000, P001, ...: DOS names have at most eight characters.
std::string pairFolder(size_t index) {
    // 7 gives P007 and 42 gives P042. The min keeps 3 minus the number of digits from wrapping
    // around at 1000 and above, where no zero is added.
    std::string digits = std::to_string(index);
    return "P" + std::string(3 - std::min<size_t>(3, digits.size()), '0') + digits;
}

class MendiffPatchInDosbox : public testing::TestWithParam<FilePair> {
protected:
    // Makes the patches on the host, queues one launch per pair and then runs DOSBox once; the
    // tests merely read what it left behind.
    static void SetUpTestSuite() {
        session = new dosbox::Session;
        session->installLauncher();
        session->copyFile(MENDER_COM, "MENDER.COM");
        TemporaryFolder host;
        for (size_t index = 0; index < pairs().size(); ++index) {
            const FilePair& pair = pairs()[index];
            writeFile(host.file("orig.bin"), pair.original);
            writeFile(host.file("new.bin"), pair.changed);
            // The exit code is kept, not checked here, so that a failed patch fails its own case.
            // host is reused, so patch.pat may then still be the previous pair's, which is why the
            // test looks at this code first.
            made.push_back(runProgram(MENDIFF_PATH, host.path(), {"orig.bin", "new.bin", "patch.pat"}, ""));
            const std::string folder = pairFolder(index);
            session->writeFile(folder + "\\ORIG.BIN", pair.original);
            session->writeFile(folder + "\\PATCH.PAT", host.read("patch.pat"));
            session->writeFile(folder + "\\STDIN.TXT", "");
            session->addCommand("CD \\" + folder);
            session->addLaunch({"C:\\MENDER.COM", {"ORIG.BIN", "PATCH.PAT", "OUT.BIN"}, "STDOUT.TXT", "STDERR.TXT",
                                "STDIN.TXT", "RESULT.TXT"});
        }
        // The limit covers the whole session, not one pair.
        result = session->run(std::chrono::seconds(120));
    }

    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }

    static dosbox::Session* session;
    static dosbox::SessionResult result;
    static std::vector<ProcessResult> made;
};

dosbox::Session* MendiffPatchInDosbox::session = nullptr;
dosbox::SessionResult MendiffPatchInDosbox::result;
std::vector<ProcessResult> MendiffPatchInDosbox::made;

TEST_P(MendiffPatchInDosbox, MenderComGivesTheNewFileBack) {
    ASSERT_TRUE(result.finished) << "DOSBox did not finish in time:\n" << result.log;
    // The parameter comes from the same list, so the search ends; it needs unique names.
    size_t index = 0;
    while (pairs()[index].name != std::string(GetParam().name)) ++index;
    ASSERT_EQ(made[index].exitCode, 0) << made[index].standardError;
    const std::string folder = pairFolder(index) + "\\";
    const dosbox::LaunchResult run = dosbox::readLaunchResult(*session, folder + "RESULT.TXT");
    // Separates a program that could not be started from one that ended with an error; standard
    // error explains the latter.
    ASSERT_TRUE(run.started) << "MENDER.COM did not run: " << run.text;
    EXPECT_EQ(run.exitCode, 0) << session->readFile(folder + "STDERR.TXT").value_or("");
    const std::optional<std::string> output = session->readFile(folder + "OUT.BIN");
    ASSERT_TRUE(output.has_value()) << "no output file";
    EXPECT_TRUE(*output == GetParam().changed) << "output differs from the new file";
}

INSTANTIATE_TEST_SUITE_P(Pairs, MendiffPatchInDosbox, testing::ValuesIn(pairs()),
                         [](const testing::TestParamInfo<FilePair>& info) { return std::string(info.param.name); });

}  // namespace
