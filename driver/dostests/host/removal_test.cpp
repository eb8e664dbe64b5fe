// Removing WHLDRV in DOSBox: through KILLTSR.BAT (also one written in another
// folder than the program's own), through -u and the printed address (also in
// response mode), one of two copies, and twenty install and
// removal cycles. Afterwards the vector holds 0000:0000 again and the largest
// free memory block is exactly what it was before the install.
#include "dosbox_suite.h"

namespace {

// The session chains several rounds of installing and removing on one DOS machine, and the tests
// only read the files these leave, so their own order does not matter. Each round has its own
// letters in the file names. A round relies on the one before having cleaned up: it expects vector
// 0x60 to be free again, and its free memory is compared with KFREE0.OUT, taken before the first
// install. A removal that fails therefore also upsets the rounds after it.
const int cycles = 20;
// The text ends with a space and no line end, and holds for a driver at 0x60 only; the second
// copy, at 0x61, has its text spelled out in its test.
const char* const removedText = "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ";
const char* const response = "-skill 4\r\n-warp 2 3\r\n";

std::string cycleTag(int cycle) { return "C" + std::to_string(cycle); }

struct RemovalScenarios {
    static void prepare(dosbox::Session& session) {
        session.writeFile("EMPTY.MS", "");
        session.writeFile("RESPONSE", response);
        // Loaded before the first measurement, so that any memory it takes is not counted against
        // the driver.
        session.addCommand("MOUSESIM.COM EMPTY.MS");

        // KILLTSR.BAT
        session.addCommand("FREEMEM.COM > KFREE0.OUT");
        addRun(session, ProgramRun{"KI"}, "WHLDRV.COM", {"-k"});
        // Measured while the driver is resident, to show that the figure reacts to an install at
        // all.
        session.addCommand("FREEMEM.COM > KFREE1.OUT");
        addRun(session, ProgramRun{"KU"}, "Z:\\COMMAND.COM", {"/C", "KILLTSR.BAT"});
        session.addCommand("FREEMEM.COM > KFREE2.OUT");
        session.addCommand("VECTORS.COM > KVEC.OUT");

        // KILLTSR.BAT in the game's folder, the driver started by its path
        // from a folder of its own
        session.copyFile(WHLDRV_COM, "BIN\\WHLDRV.COM");
        // The file is there to make the folder that CD needs.
        session.writeFile("GAME\\GAME.TXT", "");
        session.addCommand("CD GAME");
        // The leading backslash puts the run's files into the root folder although GAME is
        // current; the tests look for PI and PU there.
        addRun(session, ProgramRun{"\\PI"}, "C:\\BIN\\WHLDRV.COM", {"-k"});
        addRun(session, ProgramRun{"\\PU"}, "Z:\\COMMAND.COM", {"/C", "KILLTSR"});
        // The commands that follow name their programs and files without a folder.
        session.addCommand("CD \\");
        session.addCommand("FREEMEM.COM > PFREE.OUT");
        session.addCommand("VECTORS.COM > PVEC.OUT");

        // -u and the address
        addRun(session, ProgramRun{"UI"}, "WHLDRV.COM", {});
        addRun(session, ProgramRun{"UU"}, "WITHADDR.COM", {"UI.OUT", "WHLDRV.COM", "-u", "@"});
        session.addCommand("FREEMEM.COM > UFREE.OUT");
        session.addCommand("VECTORS.COM > UVEC.OUT");

        // -u in response mode: nothing but the echo on standard output
        addRun(session, ProgramRun{"RI"}, "WHLDRV.COM", {});
        addRun(session, ProgramRun{"RU"}, "WITHADDR.COM", {"RI.OUT", "WHLDRV.COM", "/u", "@"}, "RESPONSE");
        session.addCommand("FREEMEM.COM > RFREE.OUT");
        session.addCommand("VECTORS.COM > RVEC.OUT");

        // two copies: removing the first leaves the second working; the
        // first one's block, read again, is refused
        addRun(session, ProgramRun{"AI"}, "WHLDRV.COM", {});
        addRun(session, ProgramRun{"BI"}, "WHLDRV.COM", {"-d"});
        addRun(session, ProgramRun{"AU"}, "WITHADDR.COM", {"AI.OUT", "WHLDRV.COM", "-u", "@"});
        session.addCommand("VECTORS.COM > ABVEC.OUT");
        // Run between the two removals: three calls to the second copy after the first has gone.
        session.addCommand("GAMESIM.COM BI.OUT 3 B.REC > BG.OUT");
        addRun(session, ProgramRun{"AR"}, "WITHADDR.COM", {"AI.OUT", "WHLDRV.COM", "-u", "@"});
        addRun(session, ProgramRun{"BU"}, "WITHADDR.COM", {"BI.OUT", "WHLDRV.COM", "-u", "@"});
        session.addCommand("FREEMEM.COM > ABFREE.OUT");
        session.addCommand("VECTORS.COM > ABVEC2.OUT");

        for (int cycle = 1; cycle <= cycles; ++cycle) {
            const std::string tag = cycleTag(cycle);
            addRun(session, ProgramRun{tag + "I"}, "WHLDRV.COM", {"-k"});
            session.addCommand("WITHADDR.COM " + tag + "I.OUT WHLDRV.COM -u @ > " + tag + "U.OUT");
            session.addCommand("FREEMEM.COM > " + tag + "F.OUT");
        }
        session.addCommand("VECTORS.COM > CVEC.OUT");
    }
};

class Removal : public DosBoxSuite<RemovalScenarios> {
protected:
    // Compares with the very first measurement and not with one from the same round, so memory
    // lost in an earlier round shows here as well.
    static void expectFreed(const std::string& vectorsFile, const std::string& freeFile) {
        EXPECT_EQ(vectorLine(file(vectorsFile), "60"), "60 0000:0000") << vectorsFile;
        EXPECT_EQ(file(freeFile), file("KFREE0.OUT")) << freeFile << " against the free block before any install";
    }
};

TEST_F(Removal, ThroughKillBatch) {
    // Had the install kept nothing, equal figures before and after would prove nothing.
    ASSERT_NE(file("KFREE1.OUT"), file("KFREE0.OUT")) << "the install kept no memory";
    RunStreams removal = readRun(session(), ProgramRun{"KU"});
    EXPECT_EQ(removal.output, removedText);
    EXPECT_EQ(removal.error, "");
    EXPECT_EQ(removal.result.exitCode, 0);
    expectFreed("KVEC.OUT", "KFREE2.OUT");
}

TEST_F(Removal, ThroughKillBatchInAnotherFolder) {
    // The batch file names the program by its full path, which lets it work from GAME, and carries
    // the address that this install printed.
    EXPECT_EQ(file("GAME\\KILLTSR.BAT"),
              "@ECHO OFF\r\nC:\\BIN\\WHLDRV.COM /u " + findGameAddress(file("PI.OUT")) + "\r\n");
    RunStreams removal = readRun(session(), ProgramRun{"PU"});
    EXPECT_EQ(removal.output, removedText);
    EXPECT_EQ(removal.error, "");
    expectFreed("PVEC.OUT", "PFREE.OUT");
}

TEST_F(Removal, ThroughTheAddress) {
    RunStreams removal = readRun(session(), ProgramRun{"UU"});
    EXPECT_EQ(removal.output, removedText);
    EXPECT_EQ(removal.error, "");
    EXPECT_EQ(removal.result.exitCode, 0);
    EXPECT_EQ(removal.result.ending, "");
    expectFreed("UVEC.OUT", "UFREE.OUT");
}

TEST_F(Removal, InResponseModeWritesOnlyTheEcho) {
    RunStreams removal = readRun(session(), ProgramRun{"RU"});
    // The removal reports nothing here, so only the vector and the free memory show that it took
    // place.
    EXPECT_EQ(removal.output, response);
    EXPECT_EQ(removal.error, "");
    EXPECT_EQ(removal.result.exitCode, 0);
    expectFreed("RVEC.OUT", "RFREE.OUT");
}

TEST_F(Removal, OfOneCopyLeavesTheOtherWorking) {
    EXPECT_NE(findGameAddress(file("AI.OUT")), findGameAddress(file("BI.OUT")));
    EXPECT_EQ(readRun(session(), ProgramRun{"AU"}).output, removedText);
    EXPECT_EQ(vectorLine(file("ABVEC.OUT"), "60"), "60 0000:0000");
    EXPECT_NE(vectorLine(file("ABVEC.OUT"), "61"), "61 0000:0000");
    EXPECT_NE(file("BG.OUT").find("registers: unchanged"), std::string::npos) << file("BG.OUT");
    // Three calls, each recorded as a block of 90 bytes, make 270 bytes.
    EXPECT_EQ(file("B.REC").size(), 3u * 90u);
    EXPECT_EQ(readRun(session(), ProgramRun{"BU"}).output,
              "Removing Driver\r\nVector 0x61\r\nUninstall command sent... ");
    expectFreed("ABVEC2.OUT", "ABFREE.OUT");
    EXPECT_EQ(vectorLine(file("ABVEC2.OUT"), "61"), "61 0000:0000");
}

TEST_F(Removal, OfAnAlreadyRemovedDriversBlockIsRefused) {
    RunStreams again = readRun(session(), ProgramRun{"AR"});
    EXPECT_EQ(again.output, "");
    EXPECT_EQ(again.error, "Unable to confirm driver is loaded; backing out\r\n");
    EXPECT_EQ(again.result.exitCode, 0);
}

TEST_F(Removal, TwentyCyclesLeakNothing) {
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const std::string tag = cycleTag(cycle);
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        RunStreams install = readRun(session(), ProgramRun{tag + "I"});
        EXPECT_EQ(install.result.ending, "resident") << install.output << install.error;
        // A vector left occupied by the cycle before would send this install to 0x61, so this line
        // also checks the previous removal; after the final cycle CVEC.OUT does that.
        EXPECT_NE(install.output.find("Vector 0x60\r\n"), std::string::npos) << install.output;
        EXPECT_EQ(file(tag + "U.OUT"), removedText);
        EXPECT_EQ(file(tag + "F.OUT"), file("KFREE0.OUT"));
    }
    EXPECT_EQ(vectorLine(file("CVEC.OUT"), "60"), "60 0000:0000");
}

}  // namespace
