// WHLTEST.COM under DOSBox's own INT 33h driver, fed with real mouse events
// on a virtual X display: motion and clicks show on the screen, keys from a
// file change the sensitivity and the printed command line, and the game
// stand-in afterwards reads an empty first command with the new settings.
// With DOSBox's default capture the buttons arrive and the motion does not,
// and the screen says why.
#include "dosbox_suite.h"
#include "fresh_start.h"
#include "pointer_steps.h"
#include "x_display.h"

namespace {

const std::vector<PointerStep> pointerSteps = {
    {{"mousemove", "520", "300"}, 300},
    {{"click", "1"}, 300},
    {{"mousemove", "470", "330"}, 300},
    {{"click", "2"}, 300},
    {{"click", "1"}, 300},
    {{"click", "3"}, 600},
};
// About 6 s of calls, for about 2.7 s of events after the first call.
const char* const callLimit = "/N:210";

// Capture: false is autolock=false, so that motion reaches DOS at once.
template <bool captured>
struct RealMouseScenario {
    static void prepare(dosbox::Session& session) {
        session.copyFile(WHLTEST_COM, "WHLTEST.COM");
        session.writeFile("KEYS.TXT", "+++");
        session.addCommand("WHLDRV.COM > I.OUT");
        session.addCommand("MEMBLOCK.COM I.OUT > M0.OUT");
        session.addCommand("ECHO ready> READY.TXT");
        addRun(session, ProgramRun{"T"}, "WHLTEST.COM", {callLimit, "/S:S.TXT"}, "KEYS.TXT");
        session.addCommand("ECHO done> DONE.TXT");
        session.addCommand("MEMBLOCK.COM I.OUT > M1.OUT");
        session.addCommand("GAMESIM.COM I.OUT 3 G.REC > G.OUT");
        session.addCommand("WITHADDR.COM I.OUT WHLDRV.COM -u @ > U.OUT");
    }

    static dosbox::SessionResult run(dosbox::Session& session) {
        dosbox::XDisplay display;
        session.showOn(display.name());
        if (!captured)
            session.configure("sdl", "autolock", "false");
        return session.run(std::chrono::seconds(90), [&] {
            eventProblem = sendPointerSteps(display, session, "READY.TXT", "DONE.TXT", pointerSteps);
        });
    }

    static inline std::string eventProblem;
};

template <bool captured>
class RealMouseSession : public DosBoxSuite<RealMouseScenario<captured>> {
protected:
    using Suite = DosBoxSuite<RealMouseScenario<captured>>;
    void SetUp() override {
        Suite::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(RealMouseScenario<captured>::eventProblem, "") << Suite::outcome().log;
    }
    static std::vector<std::string> screen() {
        std::vector<std::string> rows = splitDosLines(Suite::file("S.TXT"));
        rows.resize(25);
        return rows;
    }
};

using RealMouse = RealMouseSession<false>;
using Uncaptured = RealMouseSession<true>;

TEST_F(RealMouse, MotionAndClicksShowOnTheScreen) {
    const std::vector<std::string> rows = screen();
    EXPECT_EQ(rows[11], " Presses       left 2   right 1   middle 1");
    EXPECT_EQ(rows[14], " Mouse driver  wheel extension no: the wheel does nothing here (section 12)");
    EXPECT_EQ(rows[15], "               motion arrives");
    EXPECT_EQ(rows[18], " Settings      sensitivity 13   linear   always run off   look step x5");
    EXPECT_EQ(rows[24], " WHLDRV line   WHLDRV -s13");
}

TEST_F(RealMouse, KeysChangeTheSensitivityAndThePrintedCommandLine) {
    const RunStreams run = readRun(session(), ProgramRun{"T"});
    EXPECT_EQ(run.result.exitCode, 0) << run.error;
    const std::optional<PrintedBlock> block = findPrintedBlock(file("I.OUT"));
    ASSERT_TRUE(block) << file("I.OUT");
    EXPECT_EQ(run.output, "WHLDRV on vector 0x60, memory block " + block->addressText +
                              ", keeps these settings:\r\nWHLDRV -s13\r\nHERETIC -nomouse -externdriver " +
                              block->addressText + "\r\n");
}

TEST_F(RealMouse, TheGameThenStartsAsAfterInstallation) {
    expectFreshStart(file("M0.OUT"), file("M1.OUT"), file("G.REC"), file("G.OUT"),
                     [](ControlBlock& block) { block.sensitivity = 13; }, "the real mouse's run");
    EXPECT_EQ(file("U.OUT"), "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ");
}

// DOSBox passes motion only once it holds the mouse, which a click does not
// make it take for a program that never reset the mouse.
TEST_F(Uncaptured, ButtonsWithoutMotionGiveTheCaptureHint) {
    const std::vector<std::string> rows = screen();
    EXPECT_EQ(rows[11], " Presses       left 2   right 1   middle 1");
    EXPECT_EQ(rows[15], "               motion none yet, though the buttons arrive:");
    EXPECT_EQ(rows[16], "               DOSBox passes motion only while it holds the mouse: Ctrl+F10");
}

}  // namespace
