// The game stand-in plays scripted mouse sessions through the installed driver
// in DOSBox; every recorded tic command must match the expected one, call by
// call, and every call must give all registers back and use little stack.
#include <iostream>
#include <cstdio>

#include "dosbox_suite.h"
#include "tic_record.h"

namespace {

struct PlayCase {
    // Becomes part of the GoogleTest name, so it must be unique among the rows and hold only
    // letters and digits.
    const char* name;
    // Must differ in every row, since all rows share one session folder. Keep it short: prepare()
    // appends I, G or U before the extension, and DOS allows eight characters there.
    const char* tag;          // DOS file names of this case
    const char* options;      // WHLDRV's arguments
    const char* wheel;        // the mouse stand-in's wheel: "" none, "/W" a word, "/B" BL alone
    const char* script;       // play/<script>.mouse
    const char* expected;     // play/<expected>.expect
};

// One script may serve several rows: with other options or another wheel the same mouse input has
// to give other tic commands, so only the expected file changes.
const PlayCase playCases[] = {
    {"HereticDefaults", "HB", "", "/W", "heretic_basic", "heretic_basic"},
    {"HereticDefaultsWithoutWheel", "HN", "", "", "heretic_basic", "heretic_basic_nowheel"},
    {"HereticCurveAndFlightWheel", "HC", "-n -f", "/W", "heretic_curve_flight", "heretic_curve_flight"},
    {"HereticBurstsWeaponsWheelAlwaysRun", "HW", "-s3 -a -w", "/W", "heretic_bursts", "heretic_bursts"},
    {"Doom", "DW", "-d", "/W", "doom_weapons", "doom_weapons"},
    {"DoomWithoutWheel", "DN", "-d", "", "doom_weapons", "doom_weapons_nowheel"},
    {"HereticProductsBeyond16Bits", "HS", "-s50", "/W", "heretic_wide", "heretic_wide"},
    {"DoomProductsBeyond16Bits", "DS", "-d -s50", "", "doom_wide", "doom_wide"},
    // A driver that answers the wheel in BL alone, as DOSBox-X's does.
    {"WheelInLowByteDefault", "BD", "", "/B", "wheel_steps", "wheel_steps_default"},
    {"WheelInLowByteTest", "BT", "-t", "/B", "wheel_steps", "wheel_steps_test"},
    {"WheelInLowByteFlight", "BF", "-f", "/B", "wheel_steps", "wheel_steps_flight"},
    {"WheelInLowByteWeapons", "BW", "-w", "/B", "wheel_steps", "wheel_steps_weapons"},
    {"WheelInLowByteDoom", "BM", "-d", "/B", "wheel_steps", "wheel_steps_doom"},
};

bool hasWheel(const PlayCase& c) { return *c.wheel != '\0'; }

std::string playFile(const std::string& name) { return std::string(DOSTEST_PLAY_DIR) + "/" + name; }

struct PlayScenarios {
    // Each row is a full cycle of mouse, installation, game, trace and removal. The removal has to
    // come last and has to work: a copy left behind would keep vector 0x60 occupied, and the next
    // row's block would no longer report 0x60 as the tests demand.
    static void prepare(dosbox::Session& session) {
        for (const PlayCase& c : playCases) {
            const std::string tag = c.tag;
            session.copyFile(playFile(std::string(c.script) + ".mouse"), tag + ".MS");
            // Counted on the host before DOSBox runs: an expected file of 12 lines makes GAMESIM
            // record 12 calls, one to compare with each line.
            const size_t calls = readLines(playFile(std::string(c.expected) + ".expect")).size();
            session.addCommand(std::string("MOUSESIM.COM ") + c.wheel + " " + tag + ".MS");
            addRun(session, ProgramRun{tag + "I"}, "WHLDRV.COM", splitWords(c.options));
            session.addCommand("GAMESIM.COM " + tag + "I.OUT " + std::to_string(calls) + " " + tag +
                               ".REC > " + tag + "G.OUT");
            session.addCommand("MOUSESIM.COM /T " + tag + ".TRC");
            // WITHADDR puts the address from the installation's output in place of the @.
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
    // Fatal on a mismatch, because the loop below indexes both vectors by the number of recorded
    // blocks.
    ASSERT_EQ(blocks.size(), want.size()) << "calls recorded; game stand-in said:\n" << text("G.OUT");
    for (size_t call = 0; call < blocks.size(); ++call)
        EXPECT_EQ(describeTic(blocks[call]), want[call]) << "call " << call + 1;
}

TEST_P(Play, BlockStaysConsistentOnEveryCall) {
    std::vector<ControlBlock> blocks = recorded();
    ASSERT_FALSE(blocks.empty());
    for (size_t call = 0; call < blocks.size(); ++call) {
        const ControlBlock& block = blocks[call];
        SCOPED_TRACE("call " + std::to_string(call + 1));
        EXPECT_EQ(unwrittenBytesProblem(block), "");
        EXPECT_EQ(block.vector, 0x60);
        // The OR is zero only if all four fields are, so one check shows that no request is
        // pending or half answered.
        EXPECT_EQ(block.request | block.requestAck | block.requestConfirm | block.requestResult, 0);
        // The explicit length of 9 brings zero bytes into the comparison; strings built without it
        // would stop at the first one.
        EXPECT_EQ(std::string(block.signature, 9), std::string(CONTROL_BLOCK_SIGNATURE "\0", 9));
        EXPECT_EQ(block.initialised, 1);
        EXPECT_EQ(block.wheelPresent, hasWheel(GetParam()) ? 1 : 0);
    }
}

TEST_P(Play, RegistersComeBackAndStackStaysSmall) {
    std::string report = text("G.OUT");
    EXPECT_NE(report.find("registers: unchanged\r\n"), std::string::npos) << report;
    int most = 0, least = 0;
    size_t at = report.find("stack bytes per call: ");
    ASSERT_NE(at, std::string::npos) << report;
    // Both numbers must be read; a changed report line would otherwise leave most at 0 and pass
    // the limit below.
    ASSERT_EQ(std::sscanf(report.c_str() + at, "stack bytes per call: max %d, min %d", &most, &least), 2) << report;
    std::cout << "[ figure ] " << GetParam().name << ": caller's stack used per call: " << most
              << " bytes (least " << least << "), INT frames included\n";
    // The games call through a real-mode stack of 1 KiB.
    EXPECT_LT(most, 1024);
}

TEST_P(Play, MouseIsPolledInTheDriversOrder) {
    // The wheel only where the probe (Q) found it; the first call reads no motion.
    const std::string presses = hasWheel(GetParam()) ? "W012" : "012";
    size_t calls = expected().size();
    // With a wheel and three calls this builds QW012, W012M, W012M in one string; without one,
    // Q012, 012M, 012M. The probe appears once, so a driver that probed again on a later call
    // would fail.
    std::string order = "Q" + presses;
    for (size_t call = 1; call < calls; ++call)
        order += presses + "M";
    EXPECT_EQ(text(".TRC"), order);
}

TEST_P(Play, RemovalAfterwardsSucceeds) {
    EXPECT_EQ(text("U.OUT"), "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ");
}

INSTANTIATE_TEST_SUITE_P(Dosbox, Play, testing::ValuesIn(playCases),
                         [](const testing::TestParamInfo<PlayCase>& info) { return info.param.name; });

}  // namespace
