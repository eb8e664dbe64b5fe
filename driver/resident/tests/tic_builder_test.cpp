/*
 * Checks buildTicCommand() against a simulated mouse, one call at a time: a test stages presses,
 * wheel steps and motion, makes the call, and compares the command in the block and the state kept
 * for later calls. Settings go into the block after SetUp() and before start(), with doomMode()
 * choosing the other layout; tic() then makes the calls under test. State carries from one tic()
 * to the next, which the burst, ramp and remainder tests rely on, and which is why table loops
 * call SetUp() again. Derived fixtures stand for a mouse driver without a wheel and for one that
 * gets unloaded.
 */
#include <gtest/gtest.h>

#include "tic_fixture.h"

namespace {

using HereticBuilder = TicFixture;
using DoomBuilder = TicFixture;

uint16_t buttons(const TicCommand& tic) { return tic.heretic.hereticButtons; }

// ---- First call ----------------------------------------------------------

// Whatever the mouse did before the game's first tic, that call sends
// nothing and only empties the press and wheel counters; motion waits for
// the next call.
TEST_F(HereticBuilder, FirstCallSendsNothingAndForgetsEarlierPresses) {
    machine().mouse.press(rightButton, 2);
    machine().mouse.press(middleButton);
    machine().mouse.turnWheel(4);
    machine().mouse.move(7, 0);
    buildTicCommand();
    const TicCommand zero = {};
    EXPECT_EQ(std::memcmp(&controlBlock.ticCommand, &zero, sizeof zero), 0);
    // The first call polls the wheel (BX = FFFFh) and the three buttons, which empties their
    // counters. Function 0Bh, which reads and clears the motion counters, is missing from the
    // list, so the 7 counts moved above are still there for the next call.
    const std::vector<MouseCall> onlyPresses = {{0x05, 0xFFFF}, {0x05, 0}, {0x05, 1}, {0x05, 2}};
    EXPECT_EQ(machine().mouse.calls(), onlyPresses);
    machine().mouse.clearCalls();

    const TicCommand next = tic();
    EXPECT_EQ(buttons(next), 0) << "no right, middle or wheel signal from before the first tic";
    // 7 counts x sensitivity 10 / 10 = 7, then x8 and negated: -56.
    EXPECT_EQ(next.heretic.hereticHorizontal, -56);
    // Twelve calls go past the ten idle ones that close a burst, so neither a pair nor the end of
    // a burst could stay hidden.
    for (int call = 0; call < 12; ++call)
        EXPECT_EQ(buttons(tic()), 0) << "no burst opened by the old presses, call " << call;
}

// ---- Heretic turning and look --------------------------------------------

struct TurnCase {
    // In tenths: 10 keeps the count as it is before the x8 or x2, 5 halves it.
    uint8_t sensitivity;
    bool nonLinear;
    bool rightDown;
    int16_t dx;
    int16_t horizontal;
};

// Linear example: sensitivity 3 and 5 counts give 15 / 10 = 1, so -8; with 50 and 1000 counts,
// 5000 x 8 = 40000 limits to -32767. The non-linear rows around 911 and 992 are there because the
// root is an estimate that jumps: 911 x 30 = 27330 fits, while 912 reaches the limit, which takes
// a root of at least 36. A change to the estimate therefore shows up in these rows as well as in
// its own test.
const TurnCase turnCases[] = {
    // Linear: quotient truncated towards zero, then x8 and negated, or x2.
    {10, false, false, 10, -80},
    {10, false, true, 10, 20},
    {3, false, false, 5, -8},
    {3, false, false, -5, 8},
    {3, false, false, 3, 0},
    {3, false, false, -3, 0},
    {1, false, false, -19, 8},
    // Sensitivity 50 beyond 655 counts: the product is formed in 32 bits.
    {50, false, false, 655, -26200},
    {50, false, false, 700, -28000},
    {50, false, true, 700, 7000},
    {50, false, false, -700, 28000},
    {50, false, false, 1000, -32767},
    {50, false, false, -32768, 32767},
    {50, false, true, 32767, 32767},
    // Non-linear: c times the root of |c|, negated without the right button.
    {10, true, false, 10, -30},
    {10, true, false, -10, 30},
    {10, true, false, 1, -1},
    {10, true, false, -1, 1},
    {10, true, false, 2, -2},
    {10, true, false, 100, -1000},
    {10, true, true, 100, 1000},
    {10, true, false, 1023, -31713},
    // Products beyond 16 bits limit to 32767 instead of turning backwards.
    {10, true, false, 911, -27330},
    {10, true, false, -911, 27330},
    {10, true, false, 912, -32767},
    {10, true, false, -912, 32767},
    {10, true, false, 915, -27450},
    {10, true, false, -915, 27450},
    {10, true, false, 916, -32767},
    {10, true, false, 992, -32767},
    {10, true, true, 992, 32767},
    {10, true, false, -992, 32767},
    {10, true, false, 1024, -32767},
    {10, true, false, -1024, 32767},
    {10, true, false, 5000, -32767},
    {10, true, false, -5000, 32767},
    {10, true, false, -1023, 31713},
};

TEST_F(HereticBuilder, HorizontalMotionScalesAndClamps) {
    for (const TurnCase& c : turnCases) {
        // Remainders, bursts and settings outlive a call, so the case starts from a fresh fixture;
        // without this the result would depend on the order of the table.
        SetUp();
        controlBlock.sensitivity = c.sensitivity;
        controlBlock.nonLinear = c.nonLinear;
        start();
        MouseInput in = moved(c.dx, 0);
        in.held = c.rightDown ? 0x0002 : 0;
        const TicCommand command = tic(in);
        EXPECT_EQ(command.heretic.hereticHorizontal, c.horizontal)
            << "sensitivity " << int(c.sensitivity) << (c.nonLinear ? " non-linear" : "") << " dx " << c.dx
            << (c.rightDown ? " right down" : "");
        // The right button does two things at once: it switches the turn to the x2 scale without
        // negation, and it is still reported to the game as a button.
        EXPECT_EQ((buttons(command) & rightButtonBit) != 0, c.rightDown);
    }
}

TEST_F(HereticBuilder, LinearLookMovesBySensitivityOverTwenty) {
    // The change is dy x sensitivity / 20, truncated and negated, as motion towards the user looks
    // down: 5 x 10 / 20 = 2 gives -2, and 1 x 10 / 20 gives 0. The last case comes to -1000 and
    // stops at the lower limit of -110.
    struct {
        uint8_t sensitivity;
        int16_t dy;
        int16_t change;
    } const cases[] = {{10, 5, -2}, {10, -1, 0}, {10, -2, 1}, {10, 1, 0}, {3, 7, -1}, {50, 400, -110}};
    for (const auto& c : cases) {
        SetUp();
        controlBlock.sensitivity = c.sensitivity;
        start();
        tic(moved(0, c.dy));
        EXPECT_EQ(controlBlock.lookAngle, c.change) << "dy " << c.dy;
        EXPECT_EQ(controlBlock.ticCommand.heretic.hereticLook, c.change);
    }
}

TEST_F(HereticBuilder, LookStaysWithinItsUnevenLimits) {
    start();
    EXPECT_EQ(tic(moved(0, -5000)).heretic.hereticLook, 90);
    EXPECT_EQ(tic(moved(0, -32768)).heretic.hereticLook, 90) << "a 32-bit change limits, never wraps";
    EXPECT_EQ(tic(moved(0, 5000)).heretic.hereticLook, -110);
    EXPECT_EQ(tic(moved(0, 32767)).heretic.hereticLook, -110);
    controlBlock.sensitivity = 50;
    // -700 x 50 = -35000 does not fit 16 bits; wrapped it would read as 30536 and push the look
    // down instead of up to 90.
    EXPECT_EQ(tic(moved(0, -700)).heretic.hereticLook, 90);
}

// In non-linear mode the motion moves lookTarget by the root of |dy|, and lookAngle follows by at
// most 35 a call. Traced: dy 100 has root 10, so target and angle are both -10. dy 10000 has root
// 110, which takes the target from -10 to its limit of -110, while the angle goes -45, -80, -110
// over three calls. dy -32768 has root 192: the target becomes 82 and the angle starts back with
// -75.
TEST_F(HereticBuilder, NonLinearLookFollowsItsTargetByTheLookStep) {
    controlBlock.nonLinear = 1;
    start();
    struct {
        int16_t dy;
        int16_t target;
        int16_t angle;
    } const steps[] = {{100, -10, -10}, {10000, -110, -45}, {0, -110, -80}, {0, -110, -110},
                       {-32768, 82, -75}, {0, 82, -40}};
    for (const auto& s : steps) {
        const TicCommand command = tic(moved(0, s.dy));
        EXPECT_EQ(controlBlock.lookTarget, s.target) << "dy " << s.dy;
        EXPECT_EQ(controlBlock.lookAngle, s.angle) << "dy " << s.dy;
        EXPECT_EQ(command.heretic.hereticLook, s.angle);
    }
}

// The multiplier of modded games sets how far the look moves per call in
// non-linear mode.
TEST_F(HereticBuilder, NonLinearLookStepFollowsTheMultiplier) {
    // The step is 7 times the multiplier, so the 35 of the test above belongs to multiplier 5. The
    // motion is large enough to send the target to -110 at once, and two steps of 35 make -70, so
    // the target does not cut either step short.
    struct {
        uint8_t multiplier;
        int16_t firstStep;
    } const cases[] = {{1, -7}, {2, -14}, {5, -35}};
    for (const auto& c : cases) {
        SetUp();
        controlBlock.nonLinear = 1;
        controlBlock.lookStepMultiplier = c.multiplier;
        start();
        tic(moved(0, 10000));
        EXPECT_EQ(controlBlock.lookAngle, c.firstStep) << "multiplier " << int(c.multiplier);
        EXPECT_EQ(controlBlock.lookTarget, -110);
        // No motion in this call: the look moves on because the target is still ahead of it.
        tic();
        EXPECT_EQ(controlBlock.lookAngle, 2 * c.firstStep) << "multiplier " << int(c.multiplier);
    }
}

// ---- Slow motion -------------------------------------------------------------

// The turn of one call in either game's layout.
int32_t turnOf(const TicCommand& command, bool doom) {
    if (!doom)
        return command.heretic.hereticHorizontal;
    // In Doom the turn is in the byte while the right button is active and in the word otherwise,
    // with the other field zero, so the sum is the turn in both cases.
    return command.doom.doomHorizontalByte + command.doom.doomHorizontalWord;
}

// What the scaling leaves over in one call counts in the next: many small
// moves turn and look as far as one move over the same distance.
TEST_F(HereticBuilder, SlowMotionTurnsAndLooksByTheExactScaledTotal) {
    // The totals come from the whole distance, scaled once. For -s5, 30 x 5 / 10 = 15, and x8
    // negated gives -120; with the right button held, 15 x 2 = 30. For the look at -s3, 60 x 3 /
    // 20 = 9, so -9. In several rows one call alone scales to less than a unit, so a builder that
    // dropped remainders would give 0 there.
    struct {
        const char* name;
        bool doom;
        uint8_t sensitivity;
        bool rightDown;
        int16_t dx, dy;  // every call
        int calls;
        int32_t turn;  // summed over the calls
        int16_t look;  // at the end
    } const cases[] = {
        {"-s5", false, 5, false, 1, 0, 30, -120, 0},
        {"-s9", false, 9, false, 1, 0, 30, -216, 0},
        {"-s9 to the left", false, 9, false, -1, 0, 30, 216, 0},
        {"-s15", false, 15, false, 1, 0, 30, -360, 0},
        {"-s5, right button held", false, 5, true, 1, 0, 30, 30, 0},
        {"-s10, the look down", false, 10, false, 0, 1, 40, 0, -20},
        {"-s10, the look up", false, 10, false, 0, -1, 40, 0, 20},
        {"-s3, the look", false, 3, false, 0, 1, 60, 0, -9},
        {"-s7, turn and look together", false, 7, false, 1, 1, 40, -224, -14},
        {"Doom -s5", true, 5, false, 1, 0, 30, -120, 0},
        {"Doom -s9, right button held", true, 9, true, 1, 0, 30, 54, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t slowTurn = 0;
        int32_t oneMoveTurn = 0;
        // The same distance is covered twice, in many calls and in one. Both totals are compared
        // with the table, so an error common to the two ways is caught too.
        for (bool slow : {true, false}) {
            SetUp();
            if (c.doom)
                doomMode();
            controlBlock.sensitivity = c.sensitivity;
            start();
            MouseInput in = slow ? moved(c.dx, c.dy) : moved(int16_t(c.dx * c.calls), int16_t(c.dy * c.calls));
            in.held = c.rightDown ? 0x0002 : 0;
            for (int call = 0; call < (slow ? c.calls : 1); ++call)
                (slow ? slowTurn : oneMoveTurn) += turnOf(tic(in), c.doom);
            EXPECT_EQ(controlBlock.lookAngle, c.look) << (slow ? "slow" : "in one move");
        }
        EXPECT_EQ(slowTurn, c.turn);
        EXPECT_EQ(oneMoveTurn, c.turn);
    }
}

TEST_F(HereticBuilder, WhatIsLeftOverKeepsItsSign) {
    // The remainder is kept in tenths with its sign. Traced for "one right, two left" at
    // sensitivity 9: 9 gives 0 and leaves 9; -18 + 9 = -9 gives 0 and leaves -9; -18 - 9 = -27
    // gives -2, so a turn of 16, and leaves -7; 27 - 7 = 20 gives 2, so -16. A remainder without
    // its sign would make the to-and-fro case drift.
    struct {
        const char* name;
        uint8_t sensitivity;
        std::vector<int16_t> dx;
        std::vector<int16_t> turns;
    } const cases[] = {
        {"-s15: one mickey a call", 15, {1, 1, 1, 1}, {-8, -16, -8, -16}},
        {"-s5: one mickey a call", 5, {1, 1, 1, 1}, {0, -8, 0, -8}},
        {"-s9: to and fro", 9, {1, -1, 1, -1, 1, -1}, {0, 0, 0, 0, 0, 0}},
        {"-s9: one right, two left", 9, {1, -2, -2, 3}, {0, 0, 16, -16}},
        {"-s10: as it always was", 10, {1, -1, 3, -7}, {-8, 8, -24, 56}},
    };
    for (const auto& c : cases) {
        SetUp();
        controlBlock.sensitivity = c.sensitivity;
        start();
        std::vector<int16_t> turns;
        for (int16_t dx : c.dx)
            turns.push_back(tic(moved(dx, 0)).heretic.hereticHorizontal);
        EXPECT_EQ(turns, c.turns) << c.name;
    }
}

// WHLTEST starts again from "as after installation" by writing the block with
// `initialised` 0: the first call after it starts the carried parts afresh.
TEST_F(HereticBuilder, FirstCallStartsWithNothingLeftOver) {
    controlBlock.sensitivity = 5;
    start();
    tic(moved(1, 1));  // leaves half a unit of turn and a quarter of look
    EXPECT_EQ(controlBlock.ticCommand.heretic.hereticHorizontal, 0);
    // Clearing the flag makes the next call count as the first again, and that call has to drop
    // the remainders too. With the old 5 tenths still there, the first tic of the loop would turn
    // by -8 instead of the second.
    controlBlock.initialised = 0;
    start();
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(tic(moved(1, 1)).heretic.hereticHorizontal, call == 1 ? -8 : 0) << call;
    EXPECT_EQ(controlBlock.lookAngle, 0) << "15 of the 20 a unit of look";
    // Four calls of 5 since the restart make 20, which is one unit of look.
    EXPECT_EQ(tic(moved(0, 1)).heretic.hereticLook, -1);
}

// Test mode leaves the look to the wheel but carries the motion's remainder
// all the same, so that it is there when the mode is left.
TEST_F(HereticBuilder, TestModeCarriesTheLookRemainderToo) {
    controlBlock.testMode = 1;
    start();
    tic(moved(0, 1));
    EXPECT_EQ(controlBlock.lookAngle, 0);
    controlBlock.testMode = 0;
    // Sensitivity 10 gives 10 twentieths a call, so this call completes a unit only together with
    // the one made in test mode.
    EXPECT_EQ(tic(moved(0, 1)).heretic.hereticLook, -1);
}

// ---- Heretic wheel modes and buttons --------------------------------------

TEST_F(HereticBuilder, WheelActsByMode) {
    // The same wheel movement ends up in different fields: a direction bit by default, the negated
    // count in the flight byte, one bit without direction for weapons, and a look of one unit by
    // sign in test mode. In "flight down" the negated -128 is 128, which does not fit the signed
    // byte and comes out as -128 again.
    struct {
        const char* mode;
        uint8_t testMode, flightWheel, weaponsWheel;
        int16_t wheel;
        uint16_t buttons;
        int8_t flight;
        int16_t look;
    } const cases[] = {
        {"default up", 0, 0, 0, 3, wheelPositiveBit, 0, 0},
        {"default down", 0, 0, 0, -1, wheelNegativeBit, 0, 0},
        {"default still", 0, 0, 0, 0, 0, 0, 0},
        {"flight", 0, 1, 0, 3, 0, -3, 0},
        {"flight down", 0, 1, 0, -128, 0, -128, 0},
        {"weapons", 0, 0, 1, -2, weaponsWheelBit, 0, 0},
        {"weapons still", 0, 0, 1, 0, 0, 0, 0},
        {"test up", 1, 0, 0, 2, 0, 0, 1},
        {"test down", 1, 0, 0, -5, 0, 0, -1},
        {"test wins over flight", 1, 1, 0, 4, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        controlBlock.testMode = c.testMode;
        controlBlock.flightWheel = c.flightWheel;
        controlBlock.weaponsWheel = c.weaponsWheel;
        start();
        const TicCommand command = tic(wheelTurned(c.wheel));
        EXPECT_EQ(buttons(command), c.buttons) << c.mode;
        EXPECT_EQ(command.heretic.hereticFlight, c.flight) << c.mode;
        EXPECT_EQ(command.heretic.hereticLook, c.look) << c.mode;
    }
}

// Drivers answer the wheel poll as a signed word, or in BL alone with BH = 0
// (DOSBox-X's does): there a step up reads 00FFh. Each answer goes through
// every wheel mode of both games.
TEST_F(HereticBuilder, WheelAnswersOfEitherFormActInEveryMode) {
    // An answer with a zero high byte is taken as a signed byte, so 00FFh counts as -1 and 00C8h
    // as -56, while 0100h stays 256. In flight mode the low byte of the negated count is sent,
    // which for 256 is 0. The Doom value is 4 | index << 3, where the index is 1 minus the count,
    // modulo 7: a count of -3 gives index 4 and 24h, a count of 3 gives index 5 and 2Ch.
    struct {
        const char* name;
        int16_t steps;
        bool lowByte;  // the driver answers in BL alone
        int16_t count;
        int16_t testLook;
        uint16_t defaultBits;
        int8_t flight;
        uint8_t doomButtons;  // from weapon index 1
    } const cases[] = {
        {"00FFh, one step up in BL", -1, true, -1, -1, wheelNegativeBit, 1, 0x14},
        {"00FDh, three steps up in BL", -3, true, -3, -1, wheelNegativeBit, 3, 0x24},
        {"FFFDh, three steps up as a word", -3, false, -3, -1, wheelNegativeBit, 3, 0x24},
        {"0003h in BL", 3, true, 3, 1, wheelPositiveBit, -3, 0x2C},
        {"0002h as a word", 2, false, 2, 1, wheelPositiveBit, -2, 0x34},
        {"0080h, the most steps up in BL", -128, true, -128, -1, wheelNegativeBit, -128, 0x1C},
        {"FF80h as a word", -128, false, -128, -1, wheelNegativeBit, -128, 0x1C},
        {"007Fh, the most steps down in BL", 127, true, 127, 1, wheelPositiveBit, -127, 0x04},
        {"0100h as a word", 256, false, 256, 1, wheelPositiveBit, 0, 0x24},
        {"00C8h: 200 steps down in BL read as 56 up", 200, true, -56, -1, wheelNegativeBit, 56, 0x0C},
        {"0000h in BL", 0, true, 0, 0, 0, 0, 0},
    };
    enum Mode { test, defaultMode, flight, weapons, doom };
    for (const auto& c : cases) {
        for (Mode mode : {test, defaultMode, flight, weapons, doom}) {
            // The mode and the form of the answer are chosen afresh for each run, before start(),
            // so the weapon index begins at 1 in the Doom run.
            SetUp();
            controlBlock.testMode = mode == test;
            controlBlock.flightWheel = mode == flight;
            controlBlock.weaponsWheel = mode == weapons;
            if (mode == doom)
                doomMode();
            machine().mouse.answerWheelInLowByte(c.lowByte);
            start();
            const TicCommand command = tic(wheelTurned(c.steps));
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
            EXPECT_EQ(controlBlock.wheelCount, c.count);
            switch (mode) {
            case test: EXPECT_EQ(command.heretic.hereticLook, c.testLook); break;
            case defaultMode: EXPECT_EQ(buttons(command), c.defaultBits); break;
            case flight: EXPECT_EQ(command.heretic.hereticFlight, c.flight); break;
            // Weapons mode tells the game that the wheel moved but not which way, so one bit
            // covers both signs.
            case weapons: EXPECT_EQ(buttons(command), c.count != 0 ? weaponsWheelBit : 0); break;
            case doom: EXPECT_EQ(command.doom.doomButtons, c.doomButtons); break;
            }
        }
    }
}

TEST_F(HereticBuilder, WheelIsIgnoredWithoutTheExtension) {
    // The flag has to win over both uses of the wheel tried here, the direction bits and the
    // flight byte, even though the simulated mouse has steps to report.
    for (uint8_t flight : {0, 1}) {
        SetUp();
        controlBlock.wheelPresent = 0;
        controlBlock.flightWheel = flight;
        start();
        const TicCommand command = tic(wheelTurned(3));
        EXPECT_EQ(buttons(command), 0);
        EXPECT_EQ(command.heretic.hereticFlight, 0);
    }
}

TEST_F(HereticBuilder, ButtonsAreActiveWhenPressedOrDown) {
    // Left and right count as active from a press since the last poll or from being down now, so a
    // quick click between two calls is not lost. The middle button counts by its presses alone.
    // The number of presses makes no difference to these bits: two left and three middle presses
    // set the same bits as one each.
    struct {
        MouseInput in;
        uint16_t buttons;
    } cases[] = {
        {MouseInput{1, 0, 0, 0}, leftButtonBit},
        {MouseInput{0, 0, 0, 0x0001}, leftButtonBit},
        {MouseInput{0, 0, 0, 0x0002}, rightButtonBit},
        {MouseInput{0, 0, 1, 0}, middlePressBit},
        {MouseInput{0, 0, 0, 0x0004}, 0},  // holding the middle button is no press
        {MouseInput{2, 0, 3, 0x0001}, leftButtonBit | middlePressBit},
    };
    for (const auto& c : cases) {
        SetUp();
        start();
        EXPECT_EQ(buttons(tic(c.in)), c.buttons);
    }
}

TEST_F(HereticBuilder, AlwaysRunIsSetOnEveryCall) {
    controlBlock.alwaysRun = 1;
    start();
    EXPECT_EQ(buttons(tic()), alwaysRunBit);
    EXPECT_EQ(buttons(tic(MouseInput{1})), alwaysRunBit | leftButtonBit);
}

TEST_F(HereticBuilder, MiddleHoldRampTrailsTheCounterInFlightAndWeaponsModes) {
    // Holding the middle button moves the ramp by 512 a call down to -4096, and releasing it
    // brings it back at the same rate. The command takes the value from before the call's own
    // step: the first held call sends 0, and the first released call still sends -4096. Hence 10
    // held calls and 9 released ones to see the ramp return to 0.
    for (bool flight : {true, false}) {
        SetUp();
        controlBlock.flightWheel = flight;
        controlBlock.weaponsWheel = !flight;
        start();
        MouseInput held;
        held.held = 0x0004;
        std::vector<int16_t> ramps;
        for (int call = 0; call < 10; ++call)
            ramps.push_back(tic(held).heretic.hereticHoldRamp);
        for (int call = 0; call < 9; ++call)
            ramps.push_back(tic().heretic.hereticHoldRamp);
        const std::vector<int16_t> expected = {0,     -512,  -1024, -1536, -2048, -2560, -3072,
                                               -3584, -4096, -4096, -4096, -3584, -3072, -2560,
                                               -2048, -1536, -1024, -512,  0};
        EXPECT_EQ(ramps, expected) << (flight ? "flight" : "weapons");
        EXPECT_EQ(controlBlock.middleHoldCounter, 0);
        // The button was held without a press being counted, so the ramp must not bring the middle
        // button's bit with it.
        EXPECT_EQ(buttons(controlBlock.ticCommand) & middlePressBit, 0);
    }
}

TEST_F(HereticBuilder, MiddleRampRunsWithoutAWheelAndInTestMode) {
    controlBlock.wheelPresent = 0;
    controlBlock.testMode = 1;
    controlBlock.flightWheel = 1;
    start();
    MouseInput held;
    held.held = 0x0004;
    tic(held);
    // The ramp depends on the flight setting and the middle button, so the missing wheel and test
    // mode leave it alone. The second call is checked because the first one sends 0 in any case.
    EXPECT_EQ(tic(held).heretic.hereticHoldRamp, -512);
}

// ---- A mouse driver without the wheel extension ---------------------------

// Such a driver takes the wheel poll's FFFFh for its highest button, the
// middle one, and resets that button's presses.
class WithoutWheelExtension : public TicFixture {
protected:
    void SetUp() override {
        TicFixture::SetUp();
        // Set after the base SetUp(), which would otherwise undo it. As the override is virtual,
        // the loops that call SetUp() themselves get this fixture's version too.
        controlBlock.wheelPresent = 0;
        machine().mouse.reportWheel(false);
    }
};

TEST_F(WithoutWheelExtension, NoCallAsksForTheWheel) {
    machine().mouse.press(middleButton);
    buildTicCommand();
    // Compare the four calls of a driver with the wheel extension: the poll with BX = FFFFh is the
    // one that must be missing here.
    const std::vector<MouseCall> onlyButtons = {{0x05, 0}, {0x05, 1}, {0x05, 2}};
    EXPECT_EQ(machine().mouse.calls(), onlyButtons);
    machine().mouse.clearCalls();
    // The press before the first call was emptied by BX = 2 alone; later
    // calls poll the three buttons and the motion.
    EXPECT_EQ(buttons(tic()), 0);
    EXPECT_EQ(controlBlock.wheelCount, 0);
}

TEST_F(WithoutWheelExtension, MiddlePressReachesTheGame) {
    struct {
        const char* name;
        bool doom;
        uint16_t buttons;  // the button field of the mode's layout
        int8_t weaponIndex;
    } const cases[] = {
        {"Heretic", false, middlePressBit, 1},
        {"Doom", true, doomWeaponSelectBit | 2 << doomWeaponIndexShift, 2},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.doom)
            doomMode();
        start();
        MouseInput in;
        in.middle = 1;
        const TicCommand command = tic(in);
        EXPECT_EQ(c.doom ? command.doom.doomButtons : buttons(command), c.buttons) << c.name;
        // A count of 1 shows that the press reached the button poll; a wheel poll before it would
        // have reset it on such a driver.
        EXPECT_EQ(controlBlock.middlePresses, 1) << c.name;
        EXPECT_EQ(controlBlock.weaponIndex, c.weaponIndex) << c.name;
    }
}

// ---- A mouse driver unloaded after the driver -----------------------------

// Unloaded, a mouse driver puts back what it found on vector 33h, often
// 0000:0000 or a bare IRET. A call through the first runs the vector table as
// code; through the second it gets its own registers back: function 05h with
// BX = FFFFh would read as a wheel step and AX = 5 as the left and middle
// buttons held, on every tic.
class MouseDriverGone : public TicFixture {
protected:
    void SetUp() override {
        TicFixture::SetUp();
        // Kept before a test clears the vector, so that reload() can bring back the same driver,
        // with the presses and motion collected in the meantime.
        mouseDriver_ = machine().vector(0x33);
    }
    void reload() { machine().setVector(0x33, mouseDriver_); }

    // One call without a driver: an empty command, nothing called, and the
    // rest of the block as it was.
    static void expectEmptyCallThatChangesNothing() {
        // Taken before the call, with just the command emptied, so the comparison covers the
        // remaining 80 bytes as well. The block is packed and has no padding that could differ.
        ControlBlock expected = controlBlock;
        expected.ticCommand = TicCommand{};
        buildTicCommand();
        EXPECT_EQ(std::memcmp(&controlBlock, &expected, sizeof expected), 0);
        EXPECT_EQ(machine().mouse.calls(), std::vector<MouseCall>{});
        // The message is evaluated on failure alone, so front() is not reached while the list is
        // empty.
        EXPECT_TRUE(machine().faults().empty()) << machine().faults().front();
    }

private:
    FarPointer mouseDriver_ = {};
};

TEST_F(MouseDriverGone, TheGameReadsEmptyCommandsUntilADriverIsBack) {
    struct {
        const char* name;
        bool doom;
        bool bareIret;
    } const cases[] = {
        {"0000:0000", false, false},
        {"a bare IRET", false, true},
        {"Doom, 0000:0000", true, false},
        {"Doom, a bare IRET", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.doom)
            doomMode();
        // Set for Heretic so that the empty command is also seen to leave out the bit that
        // otherwise goes out on each call.
        controlBlock.alwaysRun = !c.doom;
        start();
        tic(moved(0, -100));  // a look of 50 that the empty commands do not send
        tic(rightPressed());  // and an open burst that waits
        unloadMouseDriver(c.bareIret);
        machine().mouse.press(leftButton);
        // With the driver gone, the press and the motion wait in the simulated mouse. The twelve
        // calls that follow are more than the ten idle ones that end a burst, so a builder that
        // went on counting would have closed it by now.
        machine().mouse.move(10, 0);
        for (int call = 0; call < 12; ++call)
            expectEmptyCallThatChangesNothing();
        reload();
        const TicCommand back = tic();
        EXPECT_EQ(c.doom ? back.doom.doomButtons : buttons(back), c.doom ? doomLeftButtonBit : leftButtonBit | alwaysRunBit);
        EXPECT_EQ(turnOf(back, c.doom), -80) << "motion made while it was gone, as the driver kept it";
        // The call with the right press was the first of the burst and this is the second; the
        // twelve in between did not count.
        EXPECT_EQ(controlBlock.burstTic, 2) << "the burst goes on where it stood";
    }
}

TEST_F(MouseDriverGone, FirstCallWaitsForADriver) {
    unloadMouseDriver(false);
    expectEmptyCallThatChangesNothing();
    EXPECT_EQ(controlBlock.initialised, 0);
    reload();
    // Pressed after the driver is back but before the first call that finds it: that call, not the
    // earlier one without a driver, is the one that empties the counters and sets up the look
    // step.
    machine().mouse.press(rightButton);
    buildTicCommand();
    EXPECT_EQ(controlBlock.initialised, 1);
    EXPECT_EQ(controlBlock.lookStep, 35);
    machine().mouse.clearCalls();
    EXPECT_EQ(buttons(tic()), 0) << "the first call with a driver empties its counters";
}

// ---- Right-button bursts --------------------------------------------------

// Calls numbered from 1, each with its right-button presses; everything after
// the last listed call is idle.
struct BurstCase {
    const char* name;
    bool doom;
    std::vector<uint16_t> presses;
    int calls;
    std::vector<std::pair<int, uint16_t>> bitsByCall;  // every call not listed has no burst bit
};

// A pair sets the double-press bit once, in the call that completes it, or in call 2 when the
// opening call already holds it. The burst ends ten calls after its last press, and its total
// decides what is sent then. Heretic sends nothing for up to two, a look reset for three to five
// and a mode switch from six; Doom needs fifteen. Traced: presses in calls 1, 3 and 5 make a pair
// in call 3 and, with a total of three, the look reset in call 15.
const BurstCase burstCases[] = {
    {"single press", false, {1}, 14, {}},
    {"presses in calls 1 and 3", false, {1, 0, 1}, 14, {{3, rightDoublePressBit}}},
    {"two presses in the opening call", false, {2}, 13, {{2, rightDoublePressBit}}},
    {"presses in calls 1, 3 and 5", false, {1, 0, 1, 0, 1}, 16, {{3, rightDoublePressBit}, {15, lookResetBit}}},
    {"four presses, two pairs in one call", false, {1, 3}, 14, {{2, rightDoublePressBit}, {12, lookResetBit}}},
    {"five presses", false, {5}, 13, {{2, rightDoublePressBit}, {11, lookResetBit}}},
    {"six presses in one call", false, {6}, 13, {{2, rightDoublePressBit}, {11, wheelModeSwitchBit}}},
    {"twenty presses", false, {20}, 13, {{2, rightDoublePressBit}, {11, wheelModeSwitchBit}}},
    {"Doom, double press", true, {1, 1}, 13, {{2, doomRightDoublePressBit}}},
    {"Doom, fourteen presses", true, {14}, 13, {{2, doomRightDoublePressBit}}},
    {"Doom, fifteen presses", true, {15}, 13, {{2, doomRightDoublePressBit}, {11, doomLongBurstValue}}},
    {"Doom, five presses", true, {5}, 13, {{2, doomRightDoublePressBit}}},
};

TEST_F(HereticBuilder, BurstsOfEverySizeEndTenCallsAfterTheLastActivity) {
    const uint16_t burstBits = rightDoublePressBit | lookResetBit | wheelModeSwitchBit;
    for (const BurstCase& c : burstCases) {
        SetUp();
        if (c.doom)
            doomMode();
        start();
        for (int call = 1; call <= c.calls; ++call) {
            const uint16_t presses = call <= int(c.presses.size()) ? c.presses[call - 1] : 0;
            const TicCommand command = tic(rightPressed(presses));
            uint16_t expected = 0;
            for (const auto& bits : c.bitsByCall)
                if (bits.first == call)
                    expected = bits.second;
            // The presses also set the ordinary right-button bit in Heretic, so the value is
            // masked down to the burst's own bits. The mask for Doom drops bit 0, which the
            // long-burst value 81h contains, and that is why this value is compared with the whole
            // field below.
            const uint16_t got = c.doom ? uint16_t(command.doom.doomButtons & (doomRightDoublePressBit | 0x80))
                                        : uint16_t(buttons(command) & burstBits);
            if (c.doom && expected == doomLongBurstValue)
                EXPECT_EQ(command.doom.doomButtons, doomLongBurstValue) << c.name << ", call " << call;
            else
                EXPECT_EQ(got, expected) << c.name << ", call " << call;
        }
        // Cleared counts are what lets the next burst start from zero; a leftover press would pair
        // with its first one.
        EXPECT_EQ(controlBlock.rightLastActive, 0) << c.name << ": the burst has closed";
        EXPECT_EQ(controlBlock.rightUnpaired, 0);
        EXPECT_EQ(controlBlock.rightPaired, 0);
    }
}

TEST_F(HereticBuilder, HoldingTheRightButtonKeepsTheBurstOpen) {
    start();
    tic(rightPressed(4));
    MouseInput held;
    // A held button counts as activity just like a press, so the ten idle calls start over until
    // it is released. Thirty calls are well past the point where the burst would have ended
    // without the hold.
    held.held = 0x0002;
    for (int call = 0; call < 30; ++call)
        EXPECT_EQ(buttons(tic(held)) & lookResetBit, 0);
    for (int call = 1; call <= 9; ++call)
        EXPECT_EQ(buttons(tic()) & lookResetBit, 0) << call;
    EXPECT_EQ(buttons(tic()), lookResetBit) << "ten idle calls after the hold";
}

TEST_F(HereticBuilder, LookResetDropsTheVerticalMotionOfItsCall) {
    controlBlock.nonLinear = 1;
    start();
    tic(moved(0, 100));
    tic(rightPressed(3));
    for (int call = 0; call < 9; ++call)
        tic();
    // Without a look to reset, the zeros below would prove nothing.
    ASSERT_NE(controlBlock.lookAngle, 0);
    // The tenth idle call after the three presses. Vertical motion is no activity for the burst,
    // so the reset comes now, and the 300 counts must not move the new target away from 0.
    const TicCommand command = tic(moved(0, 300));
    EXPECT_EQ(buttons(command), lookResetBit);
    EXPECT_EQ(command.heretic.hereticLook, 0);
    EXPECT_EQ(controlBlock.lookAngle, 0);
    EXPECT_EQ(controlBlock.lookTarget, 0);
    EXPECT_EQ(controlBlock.motionY, 0);
}

TEST_F(HereticBuilder, LongBurstsCycleTheWheelModes) {
    start();
    struct {
        uint8_t flight, weapons;
    } const cycle[] = {{1, 0}, {0, 1}, {0, 0}, {1, 0}};
    for (const auto& next : cycle) {
        tic(rightPressed(6));
        for (int call = 0; call < 9; ++call)
            tic();
        EXPECT_EQ(buttons(tic()) & wheelModeSwitchBit, wheelModeSwitchBit);
        EXPECT_EQ(controlBlock.flightWheel, next.flight);
        EXPECT_EQ(controlBlock.weaponsWheel, next.weapons);
    }
    // The new mode acts from the next call on.
    EXPECT_EQ(tic(wheelTurned(2)).heretic.hereticFlight, -2);
}

TEST_F(HereticBuilder, ModeSwitchCallStillActsInTheOldMode) {
    start();
    tic(rightPressed(6));
    for (int call = 0; call < 9; ++call)
        tic();
    const TicCommand switching = tic(wheelTurned(1));
    // The burst is settled after the wheel has been used: the step still gives the default mode's
    // direction bit, although the block already holds the flight setting for the next call.
    EXPECT_EQ(buttons(switching), wheelModeSwitchBit | wheelPositiveBit);
    EXPECT_EQ(switching.heretic.hereticFlight, 0);
}

// ---- Doom mode -------------------------------------------------------------

TEST_F(DoomBuilder, WheelCyclesTheWeaponIndexModuloSeven) {
    doomMode();
    start();
    // Each step starts from the index the last one left, so the order matters. From 1, two steps
    // give 1 - 2 = -1, which wraps to 6; then 6 + 3 = 9 gives 2. At the extreme, 6 + 32768 = 32774
    // is 7 x 4682, so 0: the sum has to be formed in more than 16 bits, and the remainder must not
    // stay negative.
    struct {
        int16_t wheel;
        int8_t index;
    } const steps[] = {{2, 6}, {-3, 2}, {-5, 0}, {1, 6}, {7, 6}, {-32768, 0}, {32767, 0}};
    for (const auto& s : steps) {
        const TicCommand command = tic(wheelTurned(s.wheel));
        EXPECT_EQ(controlBlock.weaponIndex, s.index) << "wheel " << s.wheel;
        EXPECT_EQ(command.doom.doomButtons, doomWeaponSelectBit | s.index << 3) << "wheel " << s.wheel;
    }
    EXPECT_EQ(tic().doom.doomButtons, 0) << "a still wheel selects nothing";
}

TEST_F(DoomBuilder, MiddlePressSelectsWeaponTwoAndWinsOverTheWheel) {
    doomMode();
    start();
    MouseInput both = wheelTurned(3);
    both.middle = 1;
    // The wheel alone would have given 1 - 3 = -2, so index 5. The press sets 2 instead, and the
    // next wheel step counts on from there.
    EXPECT_EQ(tic(both).doom.doomButtons, 0x14);
    EXPECT_EQ(controlBlock.weaponIndex, 2);
    EXPECT_EQ(tic(wheelTurned(-1)).doom.doomButtons, doomWeaponSelectBit | 3 << 3);
}

TEST_F(DoomBuilder, WheelIsIgnoredWithoutTheExtension) {
    doomMode();
    controlBlock.wheelPresent = 0;
    start();
    EXPECT_EQ(tic(wheelTurned(2)).doom.doomButtons, 0);
    // The index is kept as well as the buttons, so a wheel that is ignored now cannot change a
    // later selection.
    EXPECT_EQ(controlBlock.weaponIndex, 1);
}

TEST_F(DoomBuilder, HorizontalMotionGoesToExactlyOneField) {
    struct {
        uint8_t sensitivity;
        MouseInput in;
        int8_t byte;
        int16_t word;
    } const cases[] = {
        {10, moved(10, 0), 0, -80},
        {3, moved(-5, 0), 0, 8},
        {3, moved(5, 0), 0, -8},
        {10, MouseInput{0, 0, 0, 0x0002, 0, 10, 0}, 20, 0},
        {10, MouseInput{0, 1, 0, 0, 0, -10, 0}, -20, 0},
        {10, MouseInput{0, 0, 0, 0x0002, 0, 64, 0}, 127, 0},
        {10, MouseInput{0, 0, 0, 0x0002, 0, -64, 0}, -128, 0},
        {50, MouseInput{0, 0, 0, 0x0002, 0, 32767, 0}, 127, 0},
        {50, moved(700, 0), 0, -28000},
        {50, moved(1000, 0), 0, -32767},
        {50, moved(-32768, 0), 0, 32767},
    };
    for (const auto& c : cases) {
        SetUp();
        doomMode();
        controlBlock.sensitivity = c.sensitivity;
        start();
        const TicCommand command = tic(c.in);
        EXPECT_EQ(command.doom.doomHorizontalByte, c.byte) << "dx " << c.in.dx;
        EXPECT_EQ(command.doom.doomHorizontalWord, c.word) << "dx " << c.in.dx;
    }
}

TEST_F(DoomBuilder, LongBurstReplacesEveryOtherButton) {
    doomMode();
    start();
    MouseInput first = rightPressed(15);
    first.left = 1;
    EXPECT_EQ(tic(first).doom.doomButtons, doomLeftButtonBit);
    EXPECT_EQ(tic().doom.doomButtons, doomRightDoublePressBit);
    for (int call = 3; call <= 10; ++call)
        EXPECT_EQ(tic().doom.doomButtons, 0) << call;
    // The tenth idle call: left button and wheel do not keep a burst open. On their own they would
    // set the left bit and a weapon selection, but the long-burst value takes the whole field, so
    // the result is exactly 81h.
    MouseInput last = wheelTurned(1);
    last.left = 1;
    EXPECT_EQ(tic(last).doom.doomButtons, doomLongBurstValue);
}

TEST_F(DoomBuilder, HereticSettingsPlayNoPart) {
    doomMode();
    controlBlock.nonLinear = 1;
    controlBlock.alwaysRun = 1;
    controlBlock.testMode = 1;
    start();
    const TicCommand command = tic(moved(10, 50));
    // 10 counts at sensitivity 10 turn by -80, the linear result; the non-linear scale would give
    // -30.
    EXPECT_EQ(command.doom.doomHorizontalWord, -80);
    EXPECT_EQ(command.doom.doomButtons, 0);
    // The 50 counts of vertical motion would move the look in either Heretic scale, so a zero
    // shows that Doom mode leaves it out.
    EXPECT_EQ(controlBlock.lookAngle, 0);
}

}  // namespace
