// The player's guide, run in DOSBox as a player types it: the release zip
// unpacked onto a fresh drive C:, the games' folders on D:, a wheel mouse
// (the scripted stand-in) loaded, and then every example of WHLDRV.TXT that
// shows a prompt, command by command, with the guide's screen lines compared
// with what the programs print. The games are the stand-in, started with the
// line the driver printed. The test screen is started as the guide shows it
// and ended at once with Esc from a file. Afterwards nothing may be left
// resident. The option examples ("C:\BIN\WHLDRV -s25" / "prints: ...") are
// run too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "dosbox_session.h"
#include "dostest_support.h"
#include "temporary_folder.h"
#include "tic_record.h"

namespace {

namespace fs = std::filesystem;

// One command of an example, with the screen lines that the guide shows
// after it.
struct Command {
    char drive;
    std::string folder;  // "\GAMES\HERETIC", "\" for the root
    std::string text;
    std::vector<std::string> screen;
};

// An option example runs apart from the prompts, each from a driver that is not yet loaded.
struct OptionExample {
    std::string arguments;
    std::string prints;  // "..." between the parts that must appear in order
};

// Filled once by readGuide; prepare turns it into batch lines and the tests walk it again by the
// same indexes.
struct Guide {
    std::vector<Command> commands;
    std::vector<OptionExample> options;
    std::string address, segmentAndOffset;  // the example's "Memory block" numbers
};

std::string trimmedRight(std::string line) {
    // A line of spaces only gives npos, and npos + 1 is 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// Reads the guide line by line and tells its parts apart by their indentation alone. A prompt
// opens an example, the lines indented by four spaces after it are its screen, and the first other
// line closes it.
Guide readGuide(const std::string& text) {
    // From "    D:\GAMES\HERETIC>HERETIC" this takes the drive D, the folder \GAMES\HERETIC and
    // the command HERETIC.
    const std::regex prompt(R"(^    ([A-Z]):(\\[^>]*)>(.*)$)");
    const std::regex screenLine(R"(^    (.*)$)");
    const std::regex option(R"(^            C:\\BIN\\WHLDRV (.*)$)");
    const std::regex prints(R"(^              prints: (.*)$)");
    const std::regex block(R"(Memory block: (\d+) \(([0-9a-f]+:[0-9a-f]+)\))");
    Guide guide;
    bool inExample = false;
    std::string pendingOption;
    for (const std::string& line : splitDosLines(text)) {
        std::smatch match;
        if (std::regex_match(line, match, prompt)) {
            guide.commands.push_back({match[1].str()[0], match[2], match[3], {}});
            inExample = true;
        } else if (inExample && std::regex_match(line, match, screenLine) && line.compare(0, 5, "     ") != 0) {
            // The text must be taken from `match` before the search below overwrites it. A line
            // indented by more than four spaces does not get here; it ends the example.
            guide.commands.back().screen.push_back(trimmedRight(match[1]));
            // The first memory block in the guide sets the example's numbers; later ones are left
            // alone.
            if (guide.address.empty() && std::regex_search(line, match, block)) {
                guide.address = match[1];
                guide.segmentAndOffset = match[2];
            }
        } else {
            inExample = false;
        }
        // Checked before pendingOption is set anew, so that an option still waits when the line
        // right after it is read. With another line between them the pair is not recorded.
        if (std::regex_match(line, match, prints) && !pendingOption.empty())
            guide.options.push_back({pendingOption, match[1]});
        pendingOption = std::regex_match(line, match, option) ? match[1].str() : "";
    }
    return guide;
}

std::string upper(std::string text) {
    // The cast to unsigned char matters: toupper is undefined for the negative values that a
    // signed char can hold.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string firstWord(const std::string& text) {
    // Without a space find gives npos, and substr then takes the whole text.
    return upper(text.substr(0, text.find(' ')));
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Compares the end only, so that a command typed with its path, such as C:\BIN\WHLDRV, counts too.
// The name must be in upper case, as firstWord gives it.
bool isDriver(const std::string& program) {
    return endsWith(program, "WHLDRV") || endsWith(program, "WHLDRV.COM");
}

bool isTester(const std::string& program) {
    return endsWith(program, "WHLTEST") || endsWith(program, "WHLTEST.COM");
}

bool isGame(const std::string& program) {
    return program == "HERETIC" || program.compare(0, 4, "DOOM") == 0;
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. An empty `from` changes nothing.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The name that ties a command to its files: prepare writes S3.OUT for the command at index 3, and
// the tests read it by the same index.
std::string step(size_t index, const char* suffix) {
    return "S" + std::to_string(index) + suffix;
}

// Loaded again before each game: its first step is the one that the
// driver's first call, which only prepares, takes and throws away.
const char* const mouseScript =
    "# wheel left right middle buttons motionX motionY\r\n"
    "0 0 0 0 0 0 0\r\n"
    "0 0 0 0 0 40 0\r\n"
    "0 0 0 0 0 0 30\r\n"
    "0 0 1 0 0 0 0\r\n";
// Handed to GAMESIM as its count and required again as the number of records in its file.
const int gameTics = 7;

// DOSBox runs once for the whole suite, with every command in one batch, and the tests only read
// the files it left. They therefore do not depend on each other's order, but a new check usually
// needs its command added in prepare.
class QuickStart : public testing::Test {
protected:
    static void SetUpTestSuite() {
        session_ = std::make_unique<dosbox::Session>();
        driveD_ = std::make_unique<TemporaryFolder>();
        const fs::path zip = session_->folder() / "whldrv.zip";
        // Makes the zip and unpacks it into the session's folder; the && keeps a failed packing
        // from being followed by an unpacking.
        const std::string make = std::string(PYTHON) + " " + PACKAGE_SCRIPT + " zip " + PACKAGE_MANIFEST + " " +
                                 zip.string() + " && " + PYTHON + " -m zipfile -e " + zip.string() + " " +
                                 session_->folder().string();
        // A failed ASSERT returns from this function, so DOSBox is not started on a half-made
        // drive.
        ASSERT_EQ(std::system(make.c_str()), 0) << make;
        fs::remove(zip);
        // A guide that cannot be read becomes an empty text, which the two checks below turn into
        // a failure.
        guide_ = readGuide(session_->readFile("DOC\\WHLDRV\\WHLDRV.TXT").value_or(""));
        ASSERT_FALSE(guide_.commands.empty());
        // With an empty address givesTheAddress would look for two spaces in a row and find them
        // in a command without arguments.
        ASSERT_FALSE(guide_.address.empty());
        // Needs the guide already read, and must queue its commands before the run starts.
        prepare();
        outcome_ = session_->run(std::chrono::seconds(120));
    }

    // Static pointers would otherwise keep both folders until the program ends.
    static void TearDownTestSuite() {
        session_.reset();
        driveD_.reset();
    }

    // Stops each test early when the run was cut off, since the files it would compare may be
    // absent or incomplete.
    void SetUp() override {
        ASSERT_TRUE(outcome_.finished) << "DOSBox did not finish in time; its log:\n" << outcome_.log;
    }

    // Turns a DOS path into the host's path below the folder mounted as D:. The parts are put in
    // upper case because the host may tell cases apart, and empty parts are skipped, so "\" gives
    // the folder itself.
    static std::string onD(const std::string& dosPath) {
        std::string path = driveD_->path();
        std::string part;
        // The added backslash closes the last part, which would otherwise never be appended.
        for (char c : dosPath + "\\") {
            if (c != '\\') {
                part += c;
            } else if (!part.empty()) {
                path += "/" + upper(part);
                part.clear();
            }
        }
        return path;
    }

    // A missing file gives a text with its own name in it, so two different missing files do not
    // compare as equal.
    static std::string file(const std::string& dosName) {
        return session_->readFile(dosName).value_or("<no " + dosName + ">");
    }

    // Builds a line for the launcher, which puts output, error and result into files named after
    // the tag. For the tag O0 and the argument -s25 it begins D:\TOOLS\RUN.COM C:\O0.OUT C:\O0.ERR
    // - C:\O0.RC, and readRun later finds the files by that tag.
    static std::string launch(const std::string& tag, const std::string& program, const std::string& arguments,
                              const std::string& input = "-") {
        return "D:\\TOOLS\\RUN.COM C:\\" + tag + ".OUT C:\\" + tag + ".ERR " + input + " C:\\" + tag + ".RC " +
               program + " " + arguments;
    }

    // The batch lines of one command, and the files its screen is found in.
    static void prepare() {
        fs::create_directories(onD("\\TOOLS"));
        copy_file(fs::path(DOS_LAUNCHER_COM), onD("\\TOOLS") + "/RUN.COM");
        for (const char* tool : {"MOUSESIM.COM", "GAMESIM.COM", "FREEMEM.COM", "VECTORS.COM", "WITHADDR.COM"})
            copy_file(fs::path(DOSTEST_TOOLS_DIR) / tool, onD("\\TOOLS") + "/" + tool);
        writeFile(onD("\\TOOLS") + "/PLAY.MS", mouseScript);
        // The test screen's player presses Esc at once.
        writeFile(onD("\\TOOLS") + "/ESC.KEY", "\x1b");
        // Has to come first, as the tools in all the following lines are on D:.
        session_->addCommand("MOUNT D " + driveD_->path() + " > NUL");
        session_->addCommand("D:\\TOOLS\\MOUSESIM /W D:\\TOOLS\\PLAY.MS > NUL");
        session_->addCommand("D:\\TOOLS\\FREEMEM > C:\\FREE0.TXT");
        session_->addCommand("D:\\TOOLS\\VECTORS > C:\\VECTORS0.TXT");

        std::vector<std::string> written;  // files that a command's redirection makes
        std::string installFile;           // where the last installation's output went
        for (size_t i = 0; i < guide_.commands.size(); ++i) {
            const Command& c = guide_.commands[i];
            // Folders on C: come from the unpacked release; those on D: stand for the player's own
            // and are made here.
            if (c.drive == 'D')
                fs::create_directories(onD(c.folder));
            // The folder carries no drive letter, and CD alone does not change the current drive,
            // so the drive is selected first.
            session_->addCommand(std::string(1, c.drive) + ":");
            session_->addCommand("CD " + c.folder);
            const std::string program = firstWord(c.text);
            const std::string arguments =
                c.text.find(' ') == std::string::npos ? "" : c.text.substr(c.text.find(' ') + 1);
            std::smatch target;
            const bool redirected = std::regex_search(c.text, target, std::regex(R"(> *(\S+))"));
            // Kept in upper case because DOS names ignore case, and the TYPE check below compares
            // them so.
            if (redirected)
                written.push_back(upper(target[1]));
            // A file that no earlier command wrote is one the player made by hand, so it is
            // created from the lines that the guide shows for it.
            if (program == "TYPE" && std::find(written.begin(), written.end(), upper(arguments)) == written.end()) {
                std::string content;
                for (const std::string& line : c.screen)
                    content += line + "\r\n";
                writeFile(onD(c.folder) + "/" + upper(arguments), content);
            }
            if (c.text.find_first_of("<>") != std::string::npos) {
                // Run as typed, since the redirection itself is part of the example; the output
                // goes to the guide's own file and not to one named by step.
                session_->addCommand(c.text);
                // Later commands that need the address or the game line now read them from the
                // file the guide named.
                if (isDriver(program) && redirected)
                    installFile = onDosPath(c, target[1]);
            } else if (program == "KILLTSR") {
                // A batch file needs a command interpreter to run it, so the launcher starts
                // DOSBox's own with /C.
                session_->addCommand(launch(step(i, ""), "Z:\\COMMAND.COM", "/C KILLTSR"));
            } else if (program == "LH") {
                // LH is a command of the shell, not a program that the launcher could start, so
                // its output is caught by redirection.
                session_->addCommand(c.text + " > C:\\" + step(i, ".OUT"));
                installFile = "C:\\" + step(i, ".OUT");
            } else if (isDriver(program)) {
                // The launcher gets the full file name: C:\BIN\WHLDRV becomes C:\BIN\WHLDRV.COM.
                const std::string path = endsWith(program, ".COM") ? program : program + ".COM";
                if (givesTheAddress(arguments)) {
                    // The number this run printed, not the guide's.
                    std::string withAddress = arguments;
                    // The @ marks where WITHADDR puts the address that it finds in installFile.
                    replaceAll(withAddress, guide_.address, "@");
                    session_->addCommand(
                        launch(step(i, ""), "D:\\TOOLS\\WITHADDR.COM", installFile + " " + path + " " + withAddress));
                } else {
                    session_->addCommand(launch(step(i, ""), path, arguments));
                    // Set only for runs that are not given an address, so that a run naming a
                    // loaded driver does not replace the output that holds its number.
                    installFile = "C:\\" + step(i, ".OUT");
                }
            } else if (isTester(program)) {
                const std::string path = endsWith(program, ".COM") ? program : program + ".COM";
                // The key file serves as standard input, without which the test screen would wait
                // for a player.
                session_->addCommand(launch(step(i, ""), path, arguments, "D:\\TOOLS\\ESC.KEY"));
            } else if (isGame(program)) {
                session_->addCommand("D:\\TOOLS\\MOUSESIM /W D:\\TOOLS\\PLAY.MS > NUL");
                const std::string source = arguments[0] == '@' ? arguments.substr(1) : installFile;
                session_->addCommand("D:\\TOOLS\\GAMESIM " + source + " " + std::to_string(gameTics) + " C:\\" +
                                     step(i, ".REC") + " > C:\\" + step(i, ".OUT"));
            } else if (program == "TYPE") {
                session_->addCommand(c.text + " > C:\\" + step(i, ".OUT"));
            } else {
                // Nothing is caught here, so the test demands that the guide shows no screen lines
                // for such a command.
                session_->addCommand(c.text);
            }
        }
        session_->addCommand("C:");
        session_->addCommand("CD \\");
        // Taken before the option examples, so that a difference here points to the guide's
        // prompts and one in FREE2.TXT alone to the options.
        session_->addCommand("D:\\TOOLS\\FREEMEM > C:\\FREE1.TXT");
        session_->addCommand("D:\\TOOLS\\VECTORS > C:\\VECTORS1.TXT");
        for (size_t i = 0; i < guide_.options.size(); ++i) {
            const std::string tag = "O" + std::to_string(i);
            session_->addCommand(launch(tag, "C:\\BIN\\WHLDRV.COM", guide_.options[i].arguments));
            // Ends each example with -u and the address from its own output, so that the next one
            // can load afresh.
            session_->addCommand("D:\\TOOLS\\WITHADDR C:\\" + tag + ".OUT C:\\BIN\\WHLDRV.COM -u @ > NUL");
        }
        session_->addCommand("D:\\TOOLS\\FREEMEM > C:\\FREE2.TXT");
        session_->addCommand("D:\\TOOLS\\VECTORS > C:\\VECTORS2.TXT");
    }

    static bool givesTheAddress(const std::string& arguments) {
        // The spaces on both sides make the number match as a whole word only: 608 is not found in
        // "6080".
        return (" " + arguments + " ").find(" " + guide_.address + " ") != std::string::npos;
    }

    // The DOS path of a file named in a command run in the command's folder.
    static std::string onDosPath(const Command& c, const std::string& name) {
        return std::string(1, c.drive) + ":" + (c.folder == "\\" ? "\\" : c.folder + "\\") + name;
    }

    static std::string readDos(const std::string& dosPath) {
        if (dosPath.compare(0, 2, "D:") == 0) {
            std::string bytes;
            return readFile(onD(dosPath.substr(2)), bytes) ? bytes : "<no " + dosPath + ">";
        }
        // Drops the three characters "C:\", because the session takes names relative to C:, while
        // onD above wants the path with its leading backslash.
        return file(dosPath.substr(3));
    }

    // A line of the guide with the example's numbers replaced by the ones
    // that this run's last installation printed.
    static std::string withRunNumbers(std::string line, const std::string& installOutput) {
        // Without a printed block the guide's segment and offset stay in the line as they are.
        if (std::optional<PrintedBlock> block = findPrintedBlock(installOutput))
            replaceAll(line, guide_.segmentAndOffset, block->segmentText + ":" + block->offsetText);
        replaceAll(line, guide_.address, findGameAddress(installOutput));
        return line;
    }

    static std::vector<std::string> expectedScreen(const Command& c, const std::string& installOutput) {
        std::vector<std::string> lines;
        for (const std::string& line : c.screen)
            lines.push_back(withRunNumbers(line, installOutput));
        return lines;
    }

    // Brings a program's output into the form readGuide gives the guide's lines: no spaces at the
    // line ends and no empty lines at the end. Empty lines in between stay and count in the
    // comparison.
    static std::vector<std::string> screenOf(const std::string& text) {
        std::vector<std::string> lines;
        for (const std::string& line : splitDosLines(text))
            lines.push_back(trimmedRight(line));
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        return lines;
    }

    static inline std::unique_ptr<dosbox::Session> session_;
    static inline std::unique_ptr<TemporaryFolder> driveD_;
    static inline dosbox::SessionResult outcome_;
    static inline Guide guide_;
};

// Walks the commands in the order prepare queued them, so that each index finds its files and
// lastInstall is always the installation in force at that point of the guide.
TEST_F(QuickStart, EveryExampleShowsWhatTheProgramsPrint) {
    std::string lastInstall;
    for (size_t i = 0; i < guide_.commands.size(); ++i) {
        const Command& c = guide_.commands[i];
        SCOPED_TRACE(std::string(1, c.drive) + ":" + c.folder + ">" + c.text);
        const std::string program = firstWord(c.text);
        std::smatch target;
        const bool redirected = std::regex_search(c.text, target, std::regex(R"(> *(\S+))"));
        if (isDriver(program) || program == "LH") {
            const std::string output = redirected ? readDos(onDosPath(c, target[1])) : file(step(i, ".OUT"));
            // Only an output with a game address counts as an installation; after any other run
            // the earlier numbers remain valid.
            if (!findGameAddress(output).empty())
                lastInstall = output;
        }
        // Comes after lastInstall is updated, since an installation's own screen shows the new
        // numbers.
        const std::vector<std::string> expected = expectedScreen(c, lastInstall);
        if (isGame(program)) {
            // The game is started with what the driver printed for it.
            if (c.text.find('@') == std::string::npos) {
                // The line break in the searched text makes the printed line end where the guide's
                // command ends, so extra arguments would be noticed.
                EXPECT_NE(lastInstall.find(withRunNumbers(c.text, lastInstall) + "\r\n"), std::string::npos)
                    << "the printed game line differs:\n"
                    << lastInstall;
            }
            EXPECT_EQ(expected, std::vector<std::string>{});
            continue;
        }
        if (program == "KILLTSR" || isTester(program) || (isDriver(program) && !redirected)) {
            // Standard output and standard error come from separate files:
            // the guide's lines that the run wrote to standard error are the
            // rest of the screen.
            const RunStreams run = readRun(*session_, ProgramRun{step(i, "")});
            const std::vector<std::string> errors = screenOf(run.error);
            std::vector<std::string> outputPart, errorPart;
            // Sorts each expected line by whether the run wrote it to standard error, keeping the
            // order within both parts. A line in neither stream lands in outputPart and fails
            // there.
            for (const std::string& line : expected)
                (std::find(errors.begin(), errors.end(), line) != errors.end() ? errorPart : outputPart)
                    .push_back(line);
            EXPECT_EQ(screenOf(run.output), outputPart);
            EXPECT_EQ(errors, errorPart);
            EXPECT_EQ(run.result.exitCode, 0);
        } else if ((program == "LH" || program == "TYPE") && !redirected) {
            EXPECT_EQ(screenOf(file(step(i, ".OUT"))), expected);
        } else {
            EXPECT_EQ(expected, std::vector<std::string>{}) << "a command whose output the screen does not show";
        }
    }
}

TEST_F(QuickStart, TheGameStandInPlaysWithTheDriver) {
    int games = 0;
    for (size_t i = 0; i < guide_.commands.size(); ++i) {
        if (!isGame(firstWord(guide_.commands[i].text)))
            continue;
        ++games;
        SCOPED_TRACE(guide_.commands[i].text);
        EXPECT_NE(file(step(i, ".OUT")).find("registers: unchanged"), std::string::npos) << file(step(i, ".OUT"));
        const std::vector<ControlBlock> tics = splitRecords(file(step(i, ".REC")));
        // Must be an ASSERT, as the lines below read tics[0] and tics[1].
        ASSERT_EQ(tics.size(), static_cast<size_t>(gameTics));
        // The first call only prepares; the second carries the script's turn.
        EXPECT_NE(describeTic(tics[1]), describeTic(tics[0]));
        for (const ControlBlock& tic : tics)
            EXPECT_EQ(unwrittenBytesProblem(tic), "");
    }
    EXPECT_GE(games, 3) << "the guide's quick starts and response file example";
}

TEST_F(QuickStart, KillBatchIsTheOneTheGuideShows) {
    // The guide's KILLTSR.BAT against the one that the last installation
    // with -k wrote into the Heretic folder; only the number may differ.
    const std::string guide = session_->readFile("DOC\\WHLDRV\\WHLDRV.TXT").value_or("");
    std::smatch shown;
    // The number after /u is matched but not captured, because it differs from run to run.
    ASSERT_TRUE(std::regex_search(guide, shown, std::regex(R"(\r\n    (@ECHO OFF)\r\n    (\S+ /u )\d+\r\n)")));
    const std::string batch = readDos("D:\\GAMES\\HERETIC\\KILLTSR.BAT");
    // The path's backslashes and dots are escaped to stand for themselves in the pattern. The
    // whole file has to match, so a further line in the batch would fail.
    EXPECT_TRUE(std::regex_match(
        batch, std::regex(shown[1].str() + "\r\n" +
                          std::regex_replace(shown[2].str(), std::regex(R"([\\.])"), R"(\$&)") + "\\d+\r\n")))
        << batch;
}

TEST_F(QuickStart, OptionExamplesPrintWhatTheGuideSays) {
    // With no options read, the loop would pass without checking anything.
    ASSERT_FALSE(guide_.options.empty());
    for (size_t i = 0; i < guide_.options.size(); ++i) {
        const OptionExample& example = guide_.options[i];
        SCOPED_TRACE("WHLDRV " + example.arguments);
        const RunStreams run = readRun(*session_, ProgramRun{"O" + std::to_string(i)});
        EXPECT_EQ(run.result.ending, "resident") << run.error;
        size_t at = 0;
        std::string rest = example.prints;
        // Cuts the expected text at each "...": from "a ... b" first a, then b is looked for. The
        // step after a `continue` still uses `dots`, so an empty part is passed over.
        for (size_t dots; !rest.empty(); rest = dots == std::string::npos ? "" : rest.substr(dots + 3)) {
            dots = rest.find("...");
            std::string part = rest.substr(0, dots);
            part.erase(0, part.find_first_not_of(' '));
            part = trimmedRight(part);
            if (part.empty())
                continue;
            // Each search starts where the part before was found, so a part that stands only
            // earlier in the output fails.
            at = run.output.find(part, at);
            ASSERT_NE(at, std::string::npos) << "\"" << part << "\" not in\n" << run.output;
        }
    }
}

TEST_F(QuickStart, NothingStaysResident) {
    EXPECT_EQ(file("FREE1.TXT"), file("FREE0.TXT"));
    EXPECT_EQ(file("FREE2.TXT"), file("FREE0.TXT"));
    // The vector is empty before the driver is first loaded, so the equal listings below also show
    // that it is empty again.
    EXPECT_EQ(vectorLine(file("VECTORS0.TXT"), "60"), "60 0000:0000");
    EXPECT_EQ(file("VECTORS1.TXT"), file("VECTORS0.TXT"));
    EXPECT_EQ(file("VECTORS2.TXT"), file("VECTORS0.TXT"));
}

}  // namespace
