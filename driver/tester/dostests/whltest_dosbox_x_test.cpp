// WHLTEST.COM under DOSBox-X's own INT 33h driver, which has the wheel
// extension and answers in its 8-bit form: DOSBox-X's WebAssembly build,
// headless under Node.js, its keyboard pressing the screen's keys. One run of
// the screen per wheel mode, each ended by its call limit: wheel steps both
// ways show with their sizes in every mode, and W, pressed at the end of
// each run, moves the driver on to the next mode, where the next run starts;
// the last one switches to Doom with D and steps through the weapons.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "dosbox_x_session.h"
#include "dostest_support.h"

namespace {

using std::chrono::milliseconds;

// Wheel steps as the driver counts them: negative away from the user (up).
struct ModeRun {
    std::vector<int> steps;
    int key;  // js-dos key code, pressed after the steps (0: none)
    const char* wheelSteps;  // the screen's counts of the run
    const char* modeAfter;   // the wheel mode the last screen shows
};
const ModeRun modeRuns[] = {
    {{1, -3}, 'W', " Wheel steps   up 3   down 1             Bursts 0", " Wheel mode    weapons"},  // flight
    {{1, -3}, 'W', " Wheel steps   up 3   down 1             Bursts 0",
     " Wheel mode    default: its own two signals"},  // weapons
    {{1, -3}, 'W', " Wheel steps   up 3   down 1             Bursts 0",
     " Wheel mode    test: the wheel moves the look"},  // default
    {{-1, -3}, 'W', " Wheel steps   up 4   down 0             Bursts 0", " Wheel mode    flight"},  // test
};
const char* const callLimit = "/N:140";  // 4 s a run

class DosboxX : public testing::Test {
protected:
    static void SetUpTestSuite() {
        session_ = std::make_unique<dosbox_x::Session>();
        dosbox_x::Session& session = *session_;
        session.copyFile(WHLDRV_COM, "WHLDRV.COM");
        session.copyFile(WHLTEST_COM, "WHLTEST.COM");
        session.addCommand("WHLDRV.COM -f > I.OUT");
        dosbox_x::Input& input = session.input();
        const size_t runs = sizeof modeRuns / sizeof *modeRuns + 1;
        for (size_t run = 1; run <= runs; ++run) {
            const std::string tag = std::to_string(run);
            session.addCommand("ECHO run-" + tag);
            session.addCommand(std::string("WHLTEST.COM ") + callLimit + " /S:S" + tag + ".TXT > T" + tag + ".OUT");
            // The first call of a run passes before anything happens.
            input.waitFor("run-" + tag).pause(milliseconds(1000));
            if (run == runs) {
                // D starts the driver afresh for Doom; its first call empties
                // the counters, then two steps up at once.
                input.key('D').pause(milliseconds(500)).wheel(-2).pause(milliseconds(500));
                continue;
            }
            for (int steps : modeRuns[run - 1].steps)
                input.wheel(steps).pause(milliseconds(500));
            input.key(modeRuns[run - 1].key);
        }
        result_ = session.run(std::chrono::seconds(90));
    }
    static void TearDownTestSuite() { session_.reset(); }

    void SetUp() override { ASSERT_TRUE(result_.ok()) << result_.problem << "\n" << result_.console; }

    static std::vector<std::string> screen(size_t run) {
        std::vector<std::string> rows =
            splitDosLines(session_->readFile("S" + std::to_string(run) + ".TXT").value_or(""));
        rows.resize(25);
        return rows;
    }

    static inline std::unique_ptr<dosbox_x::Session> session_;
    static inline dosbox_x::SessionResult result_;
};

TEST_F(DosboxX, WheelStepsShowInEveryModeAndWMovesTheModeOn) {
    for (size_t run = 1; run <= sizeof modeRuns / sizeof *modeRuns; ++run) {
        const std::vector<std::string> rows = screen(run);
        EXPECT_EQ(rows[12], modeRuns[run - 1].wheelSteps) << "run " << run;
        EXPECT_EQ(rows[10], modeRuns[run - 1].modeAfter) << "run " << run;
        EXPECT_EQ(rows[14], " Mouse driver  wheel extension yes") << "run " << run;
    }
}

// In test mode each count moves the look by one, whatever its size.
TEST_F(DosboxX, TestModesLookFollowsTheWheel) {
    EXPECT_EQ(screen(4)[4].substr(0, 15), " Look        -2");
}

TEST_F(DosboxX, DoomStepsThroughTheWeapons) {
    const std::vector<std::string> rows = screen(5);
    EXPECT_EQ(rows[5].substr(rows[5].find("Weapon index")), "Weapon index 3") << "1, then two steps up";
    EXPECT_EQ(rows[10], " Wheel mode    weapons, in Doom");
    EXPECT_EQ(rows[12], " Wheel steps   up 2   down 0             Bursts 0");
    const std::string address = findGameAddress(session_->readFile("I.OUT").value_or(""));
    EXPECT_EQ(session_->readFile("T5.OUT").value_or(""),
              "WHLDRV on vector 0x60, memory block " + address + ", keeps these settings:\r\n"
              "WHLDRV -s10 -d\r\nDOOM -nomouse -control " + address + "\r\n");
}

}  // namespace
