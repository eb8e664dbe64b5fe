// The runtime in DOSBox: one session runs every DOS program of these tests.
// RTCHECK's report must equal the host C library's report of the same source
// (with CR LF line ends); TEXTCHK's must equal what DOS text streams give.
#include <dosbox_session.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An exit code of -1 stands for a check program that did not end by exiting, for example one
// killed by a signal.
struct HostRun {
    int exitCode = -1;
    std::string standardOutput;
    std::string leftOpenFile;
    std::string binaryFile;
};

// Reads in binary mode so that CR, LF and Ctrl-Z bytes arrive unchanged. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The same check program built for the host, run in a folder of its own.
HostRun runHostCheck(const std::vector<std::string>& arguments)
{
    dosbox::Session folder; // used only as a scratch folder
    const std::string out = (folder.folder() / "stdout").string();
    const pid_t child = fork();
    if (child == 0) {
        // The child moves into the scratch folder first, so that the files the check program
        // creates by bare name land where the parent reads them. The path in out is opened after
        // this move and therefore has to be absolute.
        if (chdir(folder.folder().c_str()) != 0)
            _exit(126);
        const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, 1);
        // The pointers refer to strings owned by the caller, which stay alive until execv replaces
        // the process. execv needs the null pointer at the end.
        std::vector<char*> argv{const_cast<char*>(RUNTIME_CHECK_HOST)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(RUNTIME_CHECK_HOST, argv.data());
        // Reached only when execv fails. _exit ends the forked copy without running the test
        // program's exit handlers or flushing its copied output buffers a second time.
        _exit(127);
    }
    int status = 0;
    // The files are read only after the child has ended, when its output is complete.
    waitpid(child, &status, 0);
    HostRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.standardOutput = readAll(out);
    run.leftOpenFile = readAll((folder.folder() / "LEFTOPEN.DAT").string());
    run.binaryFile = readAll((folder.folder() / "BINARY.DAT").string());
    return run;
}

// Splits at LF only, so a CR stays at the end of its line and still counts in the comparison. A
// last line without LF looks the same as one with it.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Names the first line that differs, which a plain string comparison of two
// long reports would bury.
void expectSameReport(const std::string& dos, const std::string& expected)
{
    const std::vector<std::string> got = lines(dos);
    const std::vector<std::string> want = lines(expected);
    // A failed ASSERT_EQ leaves only this helper; the calling test goes on with its next check.
    for (size_t index = 0; index < got.size() && index < want.size(); ++index)
        ASSERT_EQ(got[index], want[index]) << "report line " << index + 1;
    EXPECT_EQ(got.size(), want.size()) << "number of report lines";
    // Catches what splitting hides: "a\n" and "a" both give the single line "a".
    EXPECT_EQ(dos, expected);
}

// The tests share one finished session and only read its files, so their order does not matter.
// Each launch writes to file names of its own, which is how a test finds its results.
class RuntimeInDosbox : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session = new dosbox::Session;
        session->installLauncher();
        session->copyFile(RUNTIME_CHECK_COM, "RTCHECK.COM");
        session->copyFile(TEXT_MODE_CHECK_COM, "TEXTCHK.COM");
        // The 12 bytes are chosen for textReport: "a" CR LF takes 3, "b" CR "c" CR LF takes 5, so
        // Ctrl-Z stands at position 8. The literal is split because "\x1ad" would be read as one
        // longer hex escape.
        session->writeFile("INPUT.TXT", "a\r\nb\rc\r\n\x1a" "d\r\n");
        session->writeFile("EMPTY.TXT", "");
        session->writeFile("LIB\\KEEP.TXT", "");

        // RTCHECK runs inside LIB, so the relative names of its output, error and result files,
        // and of the files it creates, belong to that folder.
        session->addCommand("CD LIB");
        // The quotes keep "two words" one argument on the DOS command line; the host run passes
        // the same text through argv without them.
        session->addLaunch({"C:\\RTCHECK.COM", {"one", "\"two words\"", "three"}, "CHECK.OUT", "CHECK.ERR", "..\\EMPTY.TXT", "CHECK.RES"});
        session->addCommand("CD \\");
        session->addLaunch({"TEXTCHK.COM", {}, "TEXT.OUT", "TEXT.ERR", "INPUT.TXT", "TEXT.RES"});
        // With "seek" the program returns before it reads standard input, which on the console
        // would wait for a key.
        session->addLaunch({"TEXTCHK.COM", {"seek"}, "CONSOLE.OUT", "-", "-", "CONSOLE.RES"});
        session->addLaunch({"TEXTCHK.COM", {"seek"}, "EMPTY.OUT", "-", "EMPTY.TXT", "EMPTY.RES"});
        session->addLaunch({"TEXTCHK.COM", {}, "BOTH.OUT", "BOTH.OUT", "INPUT.TXT", "BOTH.RES"});
        session->addLaunch({"NOSUCH.COM", {}, "NONE.OUT", "NONE.ERR", "-", "NONE.RES"});
        result = session->run();
    }

    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so an unfinished session shows
        // its log instead of many missing files.
        ASSERT_TRUE(result.finished) << "DOSBox did not finish in time:\n" << result.log;
    }

    static std::string file(const std::string& name)
    {
        // The placeholder keeps a missing file apart from an empty one, so a comparison with ""
        // fails when the file was never created.
        return session->readFile(name).value_or("<no file " + name + ">");
    }

    static dosbox::Session* session;
    static dosbox::SessionResult result;
};

dosbox::Session* RuntimeInDosbox::session = nullptr;
dosbox::SessionResult RuntimeInDosbox::result;

TEST_F(RuntimeInDosbox, ReportEqualsTheHostLibrary)
{
    const HostRun host = runHostCheck({"one", "two words", "three"});
    ASSERT_EQ(host.exitCode, 4) << "host run of the check program";
    expectSameReport(file("LIB\\CHECK.OUT"), dosbox::withDosLineEnds(host.standardOutput));
    // Compared without converting line ends, unlike the report above.
    EXPECT_EQ(file("LIB\\BINARY.DAT"), host.binaryFile);
    EXPECT_EQ(file("LIB\\CHECK.ERR"), "");
}

TEST_F(RuntimeInDosbox, ExitCompletesOpenStreams)
{
    const dosbox::LaunchResult run = dosbox::readLaunchResult(*session, "LIB\\CHECK.RES");
    ASSERT_TRUE(run.started) << run.text;
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(file("LIB\\LEFTOPEN.DAT"), "kept by exit");
}

// Follows INPUT.TXT and then TEXT.DAT. Reading drops both the CR of each CR LF and the lone CR
// between b and c, and stops at Ctrl-Z, again after clearerr. Writing turns 9 characters with 4
// line ends into 13 bytes, which the raw read shows and the text read turns back into 9.
const std::string textReport =
    "stdin start 0 end seek 0 at 12\n"
    "back 0 at 0\n"
    "stdin: 61 a 62 63 a end 1 at 8\n"
    "after clearerr -1 eof 1\n"
    "text written at 13 close 0\n"
    "line 2 [a] at 3\n"
    "line 2 [b] at 6\n"
    "line 2 [5] at 9\n"
    "line 2 [c] at 12\n"
    "line 1 [d] at 13\n"
    "raw 13: 61 d a 62 d a 35 d a 63 d a 64\n"
    "text fread 9\n";

TEST_F(RuntimeInDosbox, TextStreamsTranslateLineEndsAndStopAtCtrlZ)
{
    // The last line is added after the conversion because the program has switched stdout to
    // binary by then, so its LF goes out bare.
    EXPECT_EQ(file("TEXT.OUT"), dosbox::withDosLineEnds(textReport) + "binary\n");
    EXPECT_EQ(file("TEXT.ERR"), "to stderr\r\n");
    EXPECT_EQ(dosbox::readLaunchResult(*session, "TEXT.RES").exitCode, 0);
}

// Seeking to the end reports success (0) but leaves the position at 0 in both cases.
TEST_F(RuntimeInDosbox, ConsoleAndEmptyInputHaveNoLength)
{
    const std::string unmoved = dosbox::withDosLineEnds("stdin start 0 end seek 0 at 0\nback 0 at 0\n");
    EXPECT_EQ(file("CONSOLE.OUT"), unmoved);
    EXPECT_EQ(file("EMPTY.OUT"), unmoved);
}

TEST_F(RuntimeInDosbox, LauncherSendsBothStreamsToOneFile)
{
    // Only the presence of both texts is checked, not their order. Either would be missing if one
    // stream overwrote the other's part of the file.
    const std::string both = file("BOTH.OUT");
    EXPECT_NE(both.find("to stderr\r\n"), std::string::npos) << both;
    EXPECT_NE(both.find("text fread 9\r\n"), std::string::npos) << both;
}

TEST_F(RuntimeInDosbox, LauncherReportsAProgramItCannotStart)
{
    const dosbox::LaunchResult run = dosbox::readLaunchResult(*session, "NONE.RES");
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.text, "error 2\r\n"); // DOS: file not found
    // The output file must exist and be empty even though no program started.
    EXPECT_EQ(file("NONE.OUT"), "");
}

} // namespace

namespace {

// A DOS program that waits for the keyboard must fail its test, not hang it.
TEST(DosboxSession, TimeLimitEndsAHungSession)
{
    dosbox::Session session;
    session.addCommand("PAUSE");
    const dosbox::SessionResult result = session.run(std::chrono::seconds(2));
    EXPECT_FALSE(result.finished);
}

} // namespace
