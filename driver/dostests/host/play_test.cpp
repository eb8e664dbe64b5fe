// The game stand-in plays scripted mouse sessions through the installed driver
// in DOSBox; every recorded tic command must match the expected one, call by
// call, and every call must give all registers back and use little stack.
#include <iostream>
#include <cstdio>

#include "dosbox_suite.h"
#include "tic_record.h"

namespace {

struct PlayCase {
    const char* name;
    const char* tag;          // DOS file names of this case
    const char* options;      // WHLDRV's arguments
    bool wheel;               // the mouse stand-in reports a wheel
    const char* script;       // play/<script>.mouse
    const char* expected;     // play/<expected>.expect
};

// The cases share one folder, so two with the same tag would overwrite each other's files. One
// script can serve two cases: heretic_basic runs with and without the wheel and is judged by a
// different expectation file each time.
const PlayCase playCases[] = {
    {"HereticDefaults", "HB", "", true, "heretic_basic", "heretic_basic"},
    {"HereticDefaultsWithoutWheel", "HN", "", false, "heretic_basic", "heretic_basic_nowheel"},
    {"HereticCurveAndFlightWheel", "HC", "-n -f", true, "heretic_curve_flight", "heretic_curve_flight"},
    {"HereticBurstsWeaponsWheelAlwaysRun", "HW", "-s3 -a -w", true, "heretic_bursts", "heretic_bursts"},
    {"Doom", "DW", "-d", true, "doom_weapons", "doom_weapons"},
    {"DoomWithoutWheel", "DN", "-d", false, "doom_weapons", "doom_weapons_nowheel"},
    {"HereticProductsBeyond16Bits", "HS", "-s50", true, "heretic_wide", "heretic_wide"},
    {"DoomProductsBeyond16Bits", "DS", "-d -s50", false, "doom_wide", "doom_wide"},
};

std::string playFile(const std::string& name) { return std::string(DOSTEST_PLAY_DIR) + "/" + name; }

struct PlayScenarios {
    static void prepare(dosbox::Session& session) {
        for (const PlayCase& c : playCases) {
            const std::string tag = c.tag;
            session.copyFile(playFile(std::string(c.script) + ".mouse"), tag + ".MS");
            const size_t calls = readLines(playFile(std::string(c.expected) + ".expect")).size();
            session.addCommand(std::string("MOUSESIM.COM ") + (c.wheel ? "/W " : "") + tag + ".MS");
            addRun(session, ProgramRun{tag + "I"}, "WHLDRV.COM", splitWords(c.options));
            session.addCommand("GAMESIM.COM " + tag + "I.OUT " + std::to_string(calls) + " " + tag +
                               ".REC > " + tag + "G.OUT");
            // Saved before the removal, so the trace ends with the game's last call.
            session.addCommand("MOUSESIM.COM /T " + tag + ".TRC");
            session.addCommand("WITHADDR.COM " + tag + "I.OUT WHLDRV.COM -u @ > " + tag + "U.OUT");
        }
    }
};

class Play : public DosBoxSuite<PlayScenarios, testing::TestWithParam<PlayCase>> {
protected:
    std::string text(const std::string& suffix) const { return file(GetParam().tag + suffix); }
    std::vector<ControlBlock> recorded() const { return splitRecords(text(".REC")); }
    std::vector<std::string> expected() const {
        return readLines(playFile(std::string(GetParam().expected) + ".expect"));
    }
};

TEST_P(Play, InstallsAndPrintsTheLaunchLine) {
    RunStreams install = readRun(session(), ProgramRun{std::string(GetParam().tag) + "I"});
    EXPECT_EQ(install.error, "");
    EXPECT_EQ(install.result.exitCode, 0);
    EXPECT_EQ(install.result.ending, "resident");
    ASSERT_TRUE(findPrintedBlock(install.output)) << install.output;
}

TEST_P(Play, TicCommandsMatchCallByCall) {
    std::vector<ControlBlock> blocks = recorded();
    std::vector<std::string> want = expected();
    // Fatal, because the loop below indexes want by the number of blocks.
    ASSERT_EQ(blocks.size(), want.size()) << "calls recorded; game stand-in said:\n" << text("G.OUT");
    for (size_t call = 0; call < blocks.size(); ++call)
        EXPECT_EQ(describeTic(blocks[call]), want[call]) << "call " << call + 1;
}

TEST_P(Play, BlockStaysConsistentOnEveryCall) {
    std::vector<ControlBlock> blocks = recorded();
    // An empty record would otherwise pass, as the loop would check nothing.
    ASSERT_FALSE(blocks.empty());
    for (size_t call = 0; call < blocks.size(); ++call) {
        const ControlBlock& block = blocks[call];
        SCOPED_TRACE("call " + std::to_string(call + 1));
        EXPECT_EQ(unwrittenBytesProblem(block), "");
        EXPECT_EQ(block.vector, 0x60);
        // The OR is 0 only if all four fields are 0, so no request may be left pending after a
        // call.
        EXPECT_EQ(block.request | block.requestAck | block.requestConfirm | block.requestResult, 0);
        // The length is given on both sides so that zero bytes are compared too; a string made
        // from the bare pointer would end at the first one.
        EXPECT_EQ(std::string(block.signature, 9), std::string(CONTROL_BLOCK_SIGNATURE "\0", 9));
        EXPECT_EQ(block.initialised, 1);
        EXPECT_EQ(block.wheelPresent, GetParam().wheel ? 1 : 0);
    }
}

TEST_P(Play, RegistersComeBackAndStackStaysSmall) {
    std::string report = text("G.OUT");
    EXPECT_NE(report.find("registers: unchanged\r\n"), std::string::npos) << report;
    int most = 0, least = 0;
    size_t at = report.find("stack bytes per call: ");
    // Fatal, since at is the offset for the scan below.
    ASSERT_NE(at, std::string::npos) << report;
    ASSERT_EQ(std::sscanf(report.c_str() + at, "stack bytes per call: max %d, min %d", &most, &least), 2) << report;
    std::cout << "[ figure ] " << GetParam().name << ": caller's stack used per call: " << most
              << " bytes (least " << least << "), INT frames included\n";
    // The games call through a real-mode stack of 1 KiB.
    EXPECT_LT(most, 1024);
}

TEST_P(Play, MouseIsPolledInTheDriversOrder) {
    // The wheel only where the probe (Q) found it; the first call reads no motion.
    const std::string presses = GetParam().wheel ? "W012" : "012";
    size_t calls = expected().size();
    // With the wheel and three calls this grows to QW012W012MW012M, without it to Q012012M012M.
    std::string order = "Q" + presses;
    for (size_t call = 1; call < calls; ++call)
        order += presses + "M";
    EXPECT_EQ(text(".TRC"), order);
}

TEST_P(Play, RemovalAfterwardsSucceeds) {
    EXPECT_EQ(text("U.OUT"), "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ");
}

// Case names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Dosbox, Play, testing::ValuesIn(playCases),
                         [](const testing::TestParamInfo<PlayCase>& info) { return info.param.name; });

}  // namespace
