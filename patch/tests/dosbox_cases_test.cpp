// Plays the shared case table against MENDER.COM inside DOSBox. All cases run
// in one DOSBox session, each in a folder of its own and started through
// RUN.COM, which keeps standard output, standard error and the exit code
// apart; each case is then checked as a test of its own.
#include <dosbox_session.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "mender_cases.h"

namespace {

// Other names DOS gives the files of a case; {dir} stands for the case's
// folder. (DOSBox's SUBST mounts the host folder a second time, so DOS sees
// two drives there, not one drive under two names: no case for it here.)
std::vector<MenderCase> dosNameCases() {
    // Each row differs only in its arguments and its message. The sample files and exit code 5 are
    // the same throughout, so a failure points at the way a name was resolved.
    auto refused = [](const char* name, std::vector<std::string> args, const std::string& message) {
        return MenderCase{name, sampleOriginal, samplePatch, std::move(args), 5, std::nullopt, "", message};
    };
    return {
        refused("OutputIsOriginalByFullName", {"{orig}", "{patch}", "C:\\{dir}\\ORIG.BIN"}, outputIsOriginal),
        refused("OutputIsOriginalByDotPath", {"{orig}", "{patch}", ".\\ORIG.BIN"}, outputIsOriginal),
        refused("OutputIsOriginalFromRoot", {"{orig}", "{patch}", "\\{dir}\\orig.bin"}, outputIsOriginal),
        refused("OutputIsPatchThroughParent", {"{orig}", "{patch}", "..\\{dir}\\PATCH.PAT"}, outputIsPatch),
        refused("OriginalByFullNameOutputInCapitals", {"C:\\{dir}\\ORIG.BIN", "{patch}", "ORIG.BIN"}, outputIsOriginal),
    };
}

// Devices as the output: DOS finds their names in any folder, and a read of
// CON would wait for the keyboard.
std::vector<MenderCase> dosDeviceCases() {
    auto written = [](const char* name, const char* device) {
        return MenderCase{name, sampleOriginal, checkedSample, {"{orig}", "{patch}", device}, 0, std::nullopt, "", ""};
    };
    return {
        written("ConsoleAsOutputNotRead", "CON"),
        written("NulAsOutputNotRead", "NUL"),
        written("ConsoleInFolderWithExtensionNotRead", "C:\\{dir}\\CON.BIN"),
    };
}

// MENDER.COM keeps its fixed texts: the words that Linux answers are names.
std::vector<MenderCase> dosWordCases() {
    return {
        {"HelpIsOneName", sampleOriginal, samplePatch, {"--help"}, 2, std::nullopt, "", afterBanner + theUsage},
        {"VersionIsOneName", sampleOriginal, samplePatch, {"--version"}, 2, std::nullopt, "", afterBanner + theUsage},
    };
}

std::vector<MenderCase> dosCases() {
    std::vector<MenderCase> cases;
    for (const MenderCase& c : menderCases) {
        if (!c.hostOnly) cases.push_back(c);
    }
    for (const MenderCase& c : dosNameCases()) cases.push_back(c);
    for (const MenderCase& c : dosDeviceCases()) cases.push_back(c);
    for (const MenderCase& c : dosWordCases()) cases.push_back(c);
    return cases;
}

// Built on the first call and shared afterwards: the setup, the tests and the instantiation must
// see the same list, or a test would look into another case's folder.
const std::vector<MenderCase>& casesInDos() {
    static const std::vector<MenderCase> cases = dosCases();
    return cases;
}

// C000, C001, ...: DOS names have at most eight characters.
std::string caseFolder(size_t index) {
    // Index 7 gives the digits "7", two zeros before them and so C007. From 1000 on the min keeps
    // the unsigned subtraction from wrapping: no zeros are added and the name is C1000.
    std::string digits = std::to_string(index);
    return "C" + std::string(3 - std::min<size_t>(3, digits.size()), '0') + digits;
}

}  // namespace

// gtest finds this through the type of its argument, so it stands outside the unnamed namespace. A
// failure then shows the name of the case and not its bytes.
void PrintTo(const MenderCase& c, std::ostream* out) {
    *out << c.name;
}

namespace {

// gtest makes a new fixture object for each test, so the session and its result are static: DOSBox
// runs once, and the tests only read what it left behind.
class MenderInDosbox : public testing::TestWithParam<MenderCase> {
protected:
    // Runs once, before the first test of the suite. The loop only writes files and queues
    // commands; run() then plays the queue. A test filter does not shorten this: the whole list is
    // played even when one test is selected.
    static void SetUpTestSuite() {
        session = new dosbox::Session;
        session->installLauncher();
        session->copyFile(MENDER_COM, "MENDER.COM");
        for (size_t index = 0; index < casesInDos().size(); ++index) {
            const MenderCase& c = casesInDos()[index];
            const std::string folder = caseFolder(index);
            session->writeFile(folder + "\\ORIG.BIN", c.original);
            session->writeFile(folder + "\\PATCH.PAT", c.patch);
            session->writeFile(folder + "\\STDIN.TXT", c.standardInput);
            // Without this file a case starts with no OUT.BIN, so one that exists afterwards was
            // written by the run.
            if (c.existingOutput) session->writeFile(folder + "\\OUT.BIN", *c.existingOutput);
            std::vector<std::string> arguments;
            // Taken by value because the replacement below edits it.
            for (std::string argument : c.args) {
                const size_t at = argument.find("{dir}");
                // 5 is the length of "{dir}", and only its first occurrence is replaced. In folder
                // C004, C:\{dir}\ORIG.BIN becomes C:\C004\ORIG.BIN.
                if (at != std::string::npos) argument.replace(at, 5, folder);
                arguments.push_back(withCaseFileNames(argument));
            }
            // The change of folder makes plain names, .\ORIG.BIN and the files for the streams
            // belong to this case. The program itself lies in the root and is therefore started by
            // its full path.
            session->addCommand("CD \\" + folder);
            session->addLaunch({"C:\\MENDER.COM", arguments, "STDOUT.TXT", "STDERR.TXT", "STDIN.TXT", "RESULT.TXT"});
        }
        result = session->run();
        std::printf("DOSBox ran %zu cases in %.2f s\n", casesInDos().size(), result.seconds);
    }

    // A repeated run of the tests in one process calls the setup again, which makes a new session.
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }

    // A missing file becomes a text that no case expects, so the comparison fails and shows the
    // path.
    static std::string file(const std::string& path) {
        return session->readFile(path).value_or("<no file " + path + ">");
    }

    static dosbox::Session* session;
    static dosbox::SessionResult result;
};

dosbox::Session* MenderInDosbox::session = nullptr;
dosbox::SessionResult MenderInDosbox::result;

TEST_P(MenderInDosbox, RunsAsTheTableSays) {
    // After a timeout any later case may lack its files, so every test stops here with the log
    // instead of reporting misleading differences.
    ASSERT_TRUE(result.finished) << "DOSBox did not finish in time:\n" << result.log;
    const MenderCase& c = GetParam();
    // The parameter is a copy without its position, so the position is found again by name. Names
    // must be unique; the search needs no bound because the parameter came from this same list.
    size_t index = 0;
    while (casesInDos()[index].name != c.name) ++index;
    const std::string folder = caseFolder(index) + "\\";

    // The exit code means something only if the program was started, hence the assertion before it
    // is compared.
    const dosbox::LaunchResult run = dosbox::readLaunchResult(*session, folder + "RESULT.TXT");
    ASSERT_TRUE(run.started) << "MENDER.COM did not run: " << run.text;
    EXPECT_EQ(run.exitCode, c.expectedExit) << "exit code";
    const auto asItIs = [](const std::string& text) { return text; };
    const auto asDosText = [](const std::string& text) { return dosbox::withDosLineEnds(text); };
    const std::string expectedStdout = withCaseFileNames(c.expectedStdout);
    // With binaryStdout the bytes are compared without regard to DOS line ends; other standard
    // output, and standard error in every case, is compared as DOS text.
    const StreamComparison out = c.binaryStdout
                                     ? compareStream(file(folder + "STDOUT.TXT"), expectedStdout, asItIs)
                                     : compareStream(file(folder + "STDOUT.TXT"), expectedStdout, asDosText);
    EXPECT_EQ(out.actual, out.expected) << "standard output";
    const StreamComparison err =
        compareStream(file(folder + "STDERR.TXT"), withCaseFileNames(c.expectedStderr), asDosText);
    EXPECT_EQ(err.actual, err.expected) << "standard error";
    // An empty optional equals no string, so an input that was deleted fails here just like one
    // that was changed.
    EXPECT_EQ(session->readFile(folder + "ORIG.BIN"), c.original) << "the original was changed";
    EXPECT_EQ(session->readFile(folder + "PATCH.PAT"), c.patch) << "the patch was changed";
    const std::optional<std::string> output = session->readFile(folder + "OUT.BIN");
    // An empty expected output still demands a file; no expected output demands that none exists.
    // A file placed beforehand counts too, so a case that leaves it alone must expect its old
    // bytes.
    if (c.expectedOutput) {
        ASSERT_TRUE(output.has_value()) << "no output file";
        EXPECT_EQ(*output, *c.expectedOutput) << "output file";
    } else {
        EXPECT_FALSE(output.has_value()) << "an output file was written";
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, MenderInDosbox, testing::ValuesIn(casesInDos()),
                         [](const testing::TestParamInfo<MenderCase>& info) { return std::string(info.param.name); });

}  // namespace
