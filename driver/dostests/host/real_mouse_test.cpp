// WHLDRV under DOSBox's own INT 33h driver, which nobody here wrote and which
// has no wheel extension, fed with real mouse events: DOSBox runs in a window
// on a virtual X display of the test's own, and xdotool moves the pointer and
// clicks its buttons while the game stand-in calls the driver once per BIOS
// timer tick, as a game's loop does. No mouse stand-in is loaded.
//
// The X events and the tics meet at no fixed time, so the tests judge what
// the game read summed and counted over the session: every click, the middle
// ones with what they select, and the motion with the turn it makes. A third
// session moves the pointer one pixel at a time at -s5, where a single
// mickey is half a unit of turn and a quarter of one of look.
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "dosbox_suite.h"
#include "pointer_steps.h"
#include "tic_record.h"
#include "x_display.h"

namespace {

// The pointer's path and the clicks, the same in both games. The pointer
// starts at the screen's centre, inside DOSBox's window, where DOSBox takes
// it to be. The right clicks lie far enough apart to be bursts of one press
// each.
const std::vector<PointerStep> clickSteps = {
    {{"mousemove", "500", "300"}, 300},
    {{"mousemove", "550", "260"}, 300},
    {{"mousemove", "490", "260"}, 400},
    {{"click", "2"}, 300},
    {{"click", "2"}, 300},
    {{"click", "2"}, 300},
    {{"click", "1"}, 300},
    {{"click", "1"}, 300},
    {{"click", "3"}, 900},
    {{"click", "3"}, 400},
};
const int16_t netMotionX = 490 - 400;  // mickeys: DOSBox counts one a pixel
const int16_t netMotionY = 260 - 300;
const uint16_t leftClicks = 2, middleClicks = 3, rightClicks = 2;
// About 11 s of tics, for about 4 s of events after the first tic.
const int ticCount = 200;

// One pixel down and to the right at a time, about every other tic.
const int slowPixels = 40;
std::vector<PointerStep> slowSteps() {
    std::vector<PointerStep> steps;
    for (int pixel = 1; pixel <= slowPixels; ++pixel)
        steps.push_back({{"mousemove", std::to_string(400 + pixel), std::to_string(300 + pixel)}, 110});
    return steps;
}

// One game's session: install, the paced game stand-in, removal.
template <typename Game>
struct RealMouseScenario {
    static void prepare(dosbox::Session& session) {
        const std::string tag = Game::tag;
        session.addCommand(std::string("WHLDRV.COM ") + Game::options + " > " + tag + "I.OUT");
        session.addCommand("ECHO ready> " + tag + "READY.TXT");
        session.addCommand("GAMESIM.COM /T " + tag + "I.OUT " + std::to_string(ticCount) + " " + tag + ".REC > " + tag +
                           "G.OUT");
        session.addCommand("ECHO done> " + tag + "DONE.TXT");
        session.addCommand("WITHADDR.COM " + tag + "I.OUT WHLDRV.COM -u @ > " + tag + "U.OUT");
    }

    static dosbox::SessionResult run(dosbox::Session& session) {
        dosbox::XDisplay display;
        session.showOn(display.name());
        // Motion reaches DOS programs without a captured pointer only so.
        session.configure("sdl", "autolock", "false");
        return session.run(std::chrono::seconds(90),
                           [&] {
                               eventProblem = sendPointerSteps(display, session, std::string(Game::tag) + "READY.TXT",
                                                               std::string(Game::tag) + "DONE.TXT", Game::steps());
                           });
    }

    static inline std::string eventProblem;
};

// What the game read, summed and counted over all tics.
struct SessionSums {
    uint32_t left = 0, right = 0, middle = 0;  // presses as polled
    int32_t motionX = 0, motionY = 0;
    int32_t motionXWithoutRight = 0, turnWithoutRight = 0;  // over the tics without right activity
    uint32_t ticsWithMiddleEffect = 0, ticsLeftPressedWithoutLeftBit = 0;
};

template <typename Game>
class RealMouse : public DosBoxSuite<RealMouseScenario<Game>> {
protected:
    using Suite = DosBoxSuite<RealMouseScenario<Game>>;
    static std::string text(const std::string& suffix) { return Suite::file(Game::tag + suffix); }
    static std::vector<ControlBlock> recorded() { return splitRecords(text(".REC")); }

    static SessionSums sums() {
        SessionSums sums;
        for (const ControlBlock& block : recorded()) {
            sums.left += block.leftPresses;
            sums.right += block.rightPresses;
            sums.middle += block.middlePresses;
            sums.motionX += block.motionX;
            sums.motionY += block.motionY;
            const bool rightActive = block.rightPresses != 0 || (block.buttonState & 2) != 0;
            if (!rightActive) {
                sums.motionXWithoutRight += block.motionX;
                sums.turnWithoutRight += Game::turn(block);
            }
            sums.ticsWithMiddleEffect += Game::middleEffect(block);
            sums.ticsLeftPressedWithoutLeftBit += block.leftPresses != 0 && !Game::leftBit(block);
        }
        return sums;
    }

    void SetUp() override {
        Suite::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(RealMouseScenario<Game>::eventProblem, "")
            << "DOSBox ended with " << Suite::outcome().exitStatus << " after " << Suite::outcome().seconds
            << " s; its log:\n"
            << Suite::outcome().log;
        ASSERT_EQ(recorded().size(), size_t(ticCount)) << text("G.OUT");
    }
};

struct HereticGame {
    static constexpr const char* name = "Heretic";
    static constexpr const char* tag = "H";
    static constexpr const char* options = "";
    static constexpr uint8_t doomMode = 0;
    static std::vector<PointerStep> steps() { return clickSteps; }
    static int32_t turn(const ControlBlock& b) { return b.ticCommand.heretic.hereticHorizontal; }
    static bool middleEffect(const ControlBlock& b) {
        return (b.ticCommand.heretic.hereticButtons & middlePressBit) != 0;
    }
    static bool leftBit(const ControlBlock& b) { return (b.ticCommand.heretic.hereticButtons & leftButtonBit) != 0; }
};

struct DoomGame {
    static constexpr const char* name = "Doom";
    static constexpr const char* tag = "D";
    static constexpr const char* options = "-d";
    static constexpr uint8_t doomMode = 1;
    static std::vector<PointerStep> steps() { return clickSteps; }
    static int32_t turn(const ControlBlock& b) { return b.ticCommand.doom.doomHorizontalWord; }
    // A weapon selected, and the middle button's weapon.
    static bool middleEffect(const ControlBlock& b) {
        return (b.ticCommand.doom.doomButtons & 0x3C) == (doomWeaponSelectBit | 2 << doomWeaponIndexShift);
    }
    static bool leftBit(const ControlBlock& b) { return (b.ticCommand.doom.doomButtons & doomLeftButtonBit) != 0; }
};

struct SlowHereticGame : HereticGame {
    static constexpr const char* name = "SlowHeretic";
    static constexpr const char* tag = "S";
    static constexpr const char* options = "-s5";
    static std::vector<PointerStep> steps() { return slowSteps(); }
};

struct GameName {
    template <typename Game>
    static std::string GetName(int) {
        return Game::name;
    }
};
using Games = testing::Types<HereticGame, DoomGame>;
TYPED_TEST_SUITE(RealMouse, Games, GameName);

// ---- Both games ------------------------------------------------------------

TYPED_TEST(RealMouse, InstallsWithoutTheWheelAndIsRemoved) {
    EXPECT_EQ(TestFixture::text("I.OUT").find("Mouse wheel detected"), std::string::npos) << TestFixture::text("I.OUT");
    EXPECT_EQ(TestFixture::recorded().back().wheelPresent, 0);
    EXPECT_EQ(TestFixture::recorded().back().doomMode, TypeParam::doomMode);
    EXPECT_EQ(TestFixture::text("U.OUT"), "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ");
    EXPECT_EQ(TestFixture::text("G.OUT").find("registers: unchanged"), 0u) << TestFixture::text("G.OUT");
}

// In Heretic the middle press sets its bit, in Doom it selects weapon 2.
TYPED_TEST(RealMouse, EveryClickReachesTheGame) {
    const SessionSums s = TestFixture::sums();
    EXPECT_EQ(s.left, leftClicks);
    EXPECT_EQ(s.right, rightClicks);
    EXPECT_EQ(s.middle, middleClicks) << "the middle presses never reached the driver";
    EXPECT_EQ(s.ticsWithMiddleEffect, middleClicks) << "tics with the middle button's effect";
    EXPECT_EQ(s.ticsLeftPressedWithoutLeftBit, 0u);
}

// Sensitivity 10, linear: 8 units of turn a mickey, to the left for motion
// to the right, in the tics without the right button (which turns by the
// other scale).
TYPED_TEST(RealMouse, MotionTurns) {
    const SessionSums s = TestFixture::sums();
    EXPECT_EQ(s.motionX, netMotionX);
    EXPECT_EQ(s.motionY, netMotionY);
    EXPECT_EQ(s.turnWithoutRight, -8 * s.motionXWithoutRight);
}

// ---- One game --------------------------------------------------------------

using RealMouseHeretic = RealMouse<HereticGame>;
using RealMouseDoom = RealMouse<DoomGame>;

TEST_F(RealMouseHeretic, RightPressesSetTheRightBitAndUpwardMotionRaisesTheLook) {
    for (const ControlBlock& block : recorded()) {
        if (block.rightPresses != 0) {
            EXPECT_NE(block.ticCommand.heretic.hereticButtons & rightButtonBit, 0) << "a right press without its bit";
        }
    }
    EXPECT_GT(recorded().back().lookAngle, 0);
}

TEST_F(RealMouseDoom, TheMiddleButtonsWeaponStaysSelected) {
    EXPECT_EQ(recorded().back().weaponIndex, 2);
}

// Motion in one direction only: what is carried over never changes sign, so
// the turn is the truncated 5 x motion / 10 of the whole session, x 8 and
// negated, and the look the truncated 5 x motion / 20, downwards.
using RealMouseSlowHeretic = RealMouse<SlowHereticGame>;
TEST_F(RealMouseSlowHeretic, OnePixelAtATimeTurnsAndLooksByTheScaledTotal) {
    const SessionSums s = sums();
    EXPECT_EQ(s.motionX, slowPixels);
    EXPECT_EQ(s.motionY, slowPixels);
    EXPECT_EQ(s.right, 0u);
    EXPECT_EQ(s.turnWithoutRight, -8 * (5 * s.motionX / 10));
    EXPECT_EQ(recorded().back().lookAngle, -(5 * s.motionY / 20));
    uint32_t singleMickeyTics = 0;
    for (const ControlBlock& block : recorded())
        singleMickeyTics += block.motionX == 1;
    std::cout << "[ figure ] tics that read one mickey: " << singleMickeyTics << " of " << slowPixels << "\n";
    EXPECT_GE(singleMickeyTics, uint32_t(slowPixels / 2)) << "the pointer did not move slowly";
    EXPECT_EQ(text("U.OUT"), "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ");
}

}  // namespace
