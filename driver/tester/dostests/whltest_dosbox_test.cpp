// WHLTEST.COM in DOSBox, headless, under the scripted wheel mouse: the
// screen shows what the driver polled and the keys of a file change the
// settings; afterwards the game stand-in's first call reads an empty command
// with them, whether the run ended at its call limit or on Ctrl-C in the
// key file. Several copies, and the refusals: no copy, a
// stale number, a foreign program on the vector, each with one line, exit
// code 1 and nothing called.
#include <algorithm>

#include "dosbox_suite.h"
#include "fresh_start.h"

namespace {

// Wheel, presses, buttons held, motion: one step a call, the first one the
// call that only prepares the freshly installed driver.
const char* const mouseScript =
    "# wheel left right middle buttons motionX motionY\r\n"
    "0 0 0 0 0 0 0\r\n"
    "0 1 0 0 0 10 0\r\n"
    "-2 0 0 0 0 0 0\r\n"
    "3 0 0 0 0 0 0\r\n"
    "0 0 0 1 0 0 -4\r\n"
    "0 0 0 0 4 0 0\r\n";

struct HeadlessScenario {
    static void prepare(dosbox::Session& session) {
        session.copyFile(WHLTEST_COM, "WHLTEST.COM");
        session.writeFile("EMPTY.TXT", "");
        session.writeFile("KEYS.TXT", "+++w");
        session.writeFile("PLAY.MS", mouseScript);
        // The scripted mouse stays resident: nothing else may.
        session.addCommand("MOUSESIM.COM /W PLAY.MS > NUL");
        session.addCommand("FREEMEM.COM > FREE0.OUT");
        addRun(session, ProgramRun{"HELP"}, "WHLTEST.COM", {"/?"}, "EMPTY.TXT");
        addRun(session, ProgramRun{"BAD"}, "WHLTEST.COM", {"/X"}, "EMPTY.TXT");
        addRun(session, ProgramRun{"NONE"}, "WHLTEST.COM", {}, "EMPTY.TXT");

        // One copy, flight wheel, under the scripted wheel mouse.
        session.addCommand("WHLDRV.COM -f > I1.OUT");
        session.addCommand("MEMBLOCK.COM I1.OUT > M0.OUT");
        addRun(session, ProgramRun{"T1"}, "WHLTEST.COM", {"/N:40", "/S:S1.TXT"}, "KEYS.TXT");
        session.addCommand("MEMBLOCK.COM I1.OUT > M1.OUT");
        session.addCommand("GAMESIM.COM I1.OUT 3 G1.REC > G1.OUT");


        // A second copy: the first one is tested and the second named, or
        // the second one by its number.
        session.addCommand("WHLDRV.COM -d > I2.OUT");
        addRun(session, ProgramRun{"T2"}, "WHLTEST.COM", {"/N:2", "/S:S2.TXT"}, "EMPTY.TXT");
        addRun(session, ProgramRun{"T3"}, "WITHADDR.COM", {"I2.OUT", "WHLTEST.COM", "@", "/N:2"}, "EMPTY.TXT");
        // Ctrl-C in the key file, after a -.
        session.writeFile("KEYSC.TXT", "-\x03++");
        addRun(session, ProgramRun{"TC"}, "WHLTEST.COM", {"/N:40", "/S:SC.TXT"}, "KEYSC.TXT");
        session.addCommand("MEMBLOCK.COM I1.OUT > MC.OUT");
        session.addCommand("GAMESIM.COM I1.OUT 3 GC.REC > GC.OUT");

        // Stale numbers, and another program on the first one's vector.
        session.addCommand("WITHADDR.COM I2.OUT WHLDRV.COM -u @ > NUL");
        addRun(session, ProgramRun{"STALE"}, "WITHADDR.COM", {"I2.OUT", "WHLTEST.COM", "@"}, "EMPTY.TXT");
        session.addCommand("WITHADDR.COM I1.OUT WHLDRV.COM -u @ > NUL");
        session.addCommand("TENANT.COM 60 > NUL");
        addRun(session, ProgramRun{"FOREIGN"}, "WHLTEST.COM", {}, "EMPTY.TXT");
        addRun(session, ProgramRun{"FOREIGNN"}, "WITHADDR.COM", {"I1.OUT", "WHLTEST.COM", "@"}, "EMPTY.TXT");
        session.addCommand("TENANT.COM /Q 60 > TQ.OUT");
        session.addCommand("TENANT.COM /U 60");
        session.addCommand("FREEMEM.COM > FREE1.OUT");
    }
};

class Headless : public DosBoxSuite<HeadlessScenario> {
protected:
    static RunStreams streams(const std::string& tag) { return readRun(session(), ProgramRun{tag}); }
    static std::vector<std::string> screen(const std::string& name) {
        std::vector<std::string> rows = splitDosLines(file(name));
        rows.resize(25);
        return rows;
    }
    // The call number at the end of the title row.
    static std::string lastCall(const std::string& name) {
        const std::string title = screen(name)[0];
        return title.substr(std::min(title.find("call "), title.size()));
    }
    static std::string address(const std::string& installOutput) {
        const std::optional<PrintedBlock> block = findPrintedBlock(installOutput);
        return block ? block->addressText : "<no address>";
    }
};

TEST_F(Headless, UsageAndUnknownArguments) {
    const RunStreams help = streams("HELP");
    EXPECT_EQ(help.result.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: WHLTEST [address] [/N:calls] [/S:file]\r\n"), std::string::npos);
    const RunStreams bad = streams("BAD");
    EXPECT_EQ(bad.result.exitCode, 2);
    EXPECT_EQ(bad.error, "Unknown argument /X: WHLTEST /? shows the usage\r\n");
}

TEST_F(Headless, TheScreenShowsWhatTheDriverPolled) {
    const std::vector<std::string> rows = screen("S1.TXT");
    std::string title = " WHLTEST   WHLDRV on vector 0x60, memory block " + address(file("I1.OUT"));
    title.resize(72, ' ');
    EXPECT_EQ(rows[0], title + "call 40");
    EXPECT_EQ(rows[10], " Wheel mode    weapons");
    EXPECT_EQ(rows[11], " Presses       left 1   right 0   middle 1");
    EXPECT_EQ(rows[12], " Wheel steps   up 2   down 3             Bursts 0");
    EXPECT_EQ(rows[14], " Mouse driver  wheel extension yes");
    EXPECT_EQ(rows[15], "               motion arrives");
    EXPECT_EQ(rows[18], " Settings      sensitivity 13   linear   always run off   look step x5");
    EXPECT_EQ(rows[24], " WHLDRV line   WHLDRV -s13 -w");
}

TEST_F(Headless, KeysFromAFileChangeTheSettingsAndTheCommandLine) {
    const RunStreams run = streams("T1");
    EXPECT_EQ(run.result.exitCode, 0) << run.error;
    const std::string number = address(file("I1.OUT"));
    EXPECT_EQ(run.output, "WHLDRV on vector 0x60, memory block " + number + ", keeps these settings:\r\n"
                          "WHLDRV -s13 -w\r\nHERETIC -nomouse -externdriver " + number + "\r\n");
}

// Ctrl-C ends the run as Esc does, after the call in which it came, with
// the WHLDRV line.
TEST_F(Headless, CtrlCInTheKeyFileEndsTheRunAsEscDoes) {
    const RunStreams run = streams("TC");
    EXPECT_EQ(run.result.exitCode, 0) << run.error;
    const std::string first = address(file("I1.OUT")), second = address(file("I2.OUT"));
    EXPECT_EQ(run.output, "WHLDRV on vector 0x60, memory block " + first + ", keeps these settings:\r\n"
                          "WHLDRV -s12 -w\r\nHERETIC -nomouse -externdriver " + first + "\r\n"
                          "Also loaded: vector 0x61, memory block " + second + "\r\n");
    EXPECT_EQ(lastCall("SC.TXT"), "call 2");
}

// The block as installation left it, but for the new settings and the game's
// bytes of the last call; and the game's first call reads nothing. However
// the run ended.
TEST_F(Headless, TheNextGameStartsAsAfterInstallation) {
    struct Case {
        const char* ending;
        const char* block;
        const char* game;
        uint8_t sensitivity;
    };
    const Case cases[] = {
        {"the call limit", "M1.OUT", "G1", 13},
        {"Ctrl-C in the key file", "MC.OUT", "GC", 12},
    };
    for (const Case& c : cases) {
        const std::string game = c.game;
        expectFreshStart(file("M0.OUT"), file(c.block), file(game + ".REC"), file(game + ".OUT"),
                         [&](ControlBlock& block) {
                             block.sensitivity = c.sensitivity;
                             block.flightWheel = 0;
                             block.weaponsWheel = 1;
                         },
                         c.ending);
    }
}

TEST_F(Headless, SeveralCopies) {
    const std::string first = address(file("I1.OUT")), second = address(file("I2.OUT"));
    const RunStreams named = streams("T2");
    EXPECT_EQ(named.result.exitCode, 0);
    EXPECT_EQ(named.output, "WHLDRV on vector 0x60, memory block " + first + ", keeps these settings:\r\n"
                            "WHLDRV -s13 -w\r\nHERETIC -nomouse -externdriver " + first + "\r\n"
                            "Also loaded: vector 0x61, memory block " + second + "\r\n");
    EXPECT_EQ(screen("S2.TXT")[1], " Also loaded: vector 0x61 (block " + second + ")");
    const RunStreams chosen = streams("T3");
    EXPECT_EQ(chosen.result.exitCode, 0);
    EXPECT_EQ(chosen.output, "WHLDRV on vector 0x61, memory block " + second + ", keeps these settings:\r\n"
                             "WHLDRV -s10 -d\r\nDOOM -nomouse -control " + second + "\r\n");
}

TEST_F(Headless, RefusalsCallNothing) {
    const std::string first = address(file("I1.OUT")), second = address(file("I2.OUT"));
    const char* const noneLoaded = "No WHLDRV loaded (vectors 0x60-0x67): start WHLDRV first\r\n";
    struct Case {
        const char* tag;
        std::string error;
    };
    const Case cases[] = {
        {"NONE", noneLoaded},
        {"STALE", "No WHLDRV loaded at memory block " + second +
                      ": start WHLDRV, then use its number\r\n"},
        {"FOREIGN", noneLoaded},
        {"FOREIGNN", "No WHLDRV loaded at memory block " + first +
                         ": start WHLDRV, then use its number\r\n"},
    };
    for (const Case& c : cases) {
        const RunStreams run = streams(c.tag);
        EXPECT_EQ(run.result.exitCode, 1) << c.tag;
        EXPECT_EQ(run.output, "") << c.tag;
        EXPECT_EQ(run.error, c.error) << c.tag;
    }
    EXPECT_EQ(file("TQ.OUT"), "calls 0\r\n") << "the program on the vector was called";
    EXPECT_EQ(file("FREE1.OUT"), file("FREE0.OUT"));
}

}  // namespace
