#include "tic_builder.h"

#include "control_block.h"
#include "dos_mouse_calls.h"

// The arithmetic is signed 16-bit, as the games' drivers have always done it.
// Where a product can outgrow 16 bits it is formed in 32 bits and the value
// stored is limited to its field instead: a wrapped turn would reverse its
// direction. Every result that fits 16 bits comes out the same either way.
//
// The game's stack carries the deepest chain of calls, the one down to the
// mouse driver: buildTicCommand polls the mouse itself, keeping no frame of
// its own, and leaves the building to buildAfterPolling, whose frame comes
// after the polling. The helpers and steps that several places call stay out
// of line, so that their code exists once in the resident part, which must fit
// 2048 bytes; so does buildDoomButtons, which measured larger inlined. All of
// the builder is RESIDENT.
#define TIC_STEP RESIDENT __attribute__((noinline))

namespace {

static_assert(rightDoublePressBit == doomRightDoublePressBit &&
                  offsetof(DoomTicCommand, doomButtons) == offsetof(HereticTicCommand, hereticButtons) + 1,
              "the double press is the same bit of the low byte of either button field");

const int16_t turnLimit = 32767;
const int8_t middleHoldDeepest = -8;
const int16_t middleRampStep = 512;
const int16_t nonLinearMotionLimit = 1024;
const int16_t burstEndGap = 9;
const int16_t burstSwitchesWheelMode = 6;
const int16_t burstResetsLook = 3;
const int16_t burstIsLong = 15;
const int16_t weaponCount = 7;
const uint8_t middleSelectsWeapon = 2;
const uint16_t mouseButtonPresses = 0x05;
const uint16_t mouseMotion = 0x0B;
const uint16_t leftDownBit = 0x0001;
const uint16_t rightDownBit = 0x0002;
const uint16_t middleDownBit = 0x0004;

// `value` limited to lowest..highest, bounds that fit 16 bits; they are passed
// in 32 bits, as the value is, so that no caller has to widen them.
TIC_STEP int16_t limitTo(int32_t value, int32_t lowest, int32_t highest) {
    if (value < lowest)
        value = lowest;
    else if (value > highest)
        value = highest;
    return int16_t(value);
}

// The root of roughSquareRoot: of the magnitude of `value`, never negative.
TIC_STEP uint16_t rootOfMagnitude(int16_t value) {
    // |value|; unsigned 16 bits hold |-32768|.
    const uint16_t m = uint16_t(value < 0 ? -value : value);
    if (m <= 1)
        return m;
    // e ends as the position of the highest 1 bit, balance as the count of 1
    // bits less the count of 0 bits up to it.
    int8_t e = -1;
    int8_t balance = 0;
    for (uint16_t rest = m; rest != 0; rest = uint16_t(rest >> 1)) {
        ++e;
        balance = int8_t(balance + 2 * (rest & 1) - 1);  // +1 for a one, -1 for a zero
    }
    if (e & 1)  // an odd power rounds up with more ones than zeros, else down
        e = int8_t(balance > 0 ? e + 1 : e - 1);
    // Both divisions of the Heron step are by powers of two; e is at most 14,
    // so m + p stays under 49153 and fits unsigned 16 bits.
    return uint16_t(uint16_t(uint16_t(m + (1u << e)) >> 1) >> (e >> 1));
}

TIC_STEP int16_t limitLook(int32_t value) {
    return limitTo(value, lookLowest, lookHighest);
}

TIC_STEP int16_t limitTurn(int32_t value) {
    return limitTo(value, -turnLimit, turnLimit);
}

// What the linear scaling has not yet made whole units of, carried from call
// to call so that slow motion adds up: over any run the turn and the look
// differ from the exact scaled totals by less than one unit. Beside the
// block, not in it: the block's layout is the game's and the uninstall
// client's. Zero in the image, and set to zero by the first call.
// Word-aligned, not at the 4 bytes that the compiler would give a record of
// this size: the padding would be resident.
struct ScalingRemainders {
    int16_t turn;
    int16_t look;
};
RESIDENT_DATA __attribute__((aligned(2))) ScalingRemainders remainders;

// (sensitivity × motion + remainder) / divisor, truncated towards zero, in
// 32 bits; what the division leaves becomes the remainder of the next call.
RESIDENT int32_t scaledMotion(int16_t motion, int16_t divisor, int16_t& remainder) {
    const int32_t total = int32_t(controlBlock.sensitivity) * motion + remainder;
    remainder = int16_t(total % divisor);
    return total / divisor;
}

TIC_STEP void callMouseFunction(uint16_t function, uint16_t argument) {
    Registers& regs = controlBlock.mouseRegs;
    clearRegisters(regs);
    regs.ax = function;
    regs.bx = argument;
    callMouse(regs);
}

// wheelCount, leftPresses, rightPresses and middlePresses follow each other
// in the block, in the order of the arguments FFFFh, 0, 1 and 2.
RESIDENT uint16_t* pressCounters() {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(&controlBlock) + offsetof(ControlBlock, wheelCount));
}
static_assert(offsetof(ControlBlock, leftPresses) == offsetof(ControlBlock, wheelCount) + 2 &&
                  offsetof(ControlBlock, rightPresses) == offsetof(ControlBlock, wheelCount) + 4 &&
                  offsetof(ControlBlock, middlePresses) == offsetof(ControlBlock, wheelCount) + 6,
              "the press counters are consecutive words");

// The wheel count in a wheel poll's BX. Some drivers answer in BL alone,
// with BH = 0, so that a count of -1 to -128 reads 00FFh to 0080h; as words
// these would be 255 to 128 steps within one tic, which no wheel turns.
// Every other answer is the signed word it is. (Below 0080h both forms
// agree, so every answer with BH = 0 is taken as a byte.)
RESIDENT int16_t wheelCountOf(uint16_t answer) {
    return answer <= 0xFF ? int8_t(answer) : int16_t(answer);
}

// Function 05h for the wheel (-1 standing for FFFFh) and the three buttons,
// the loop index kept in `scratch`; then, once the builder is initialised,
// function 0Bh for the motion. The first call only empties the counters: what
// they held is thrown away.
//
// The wheel is polled only where installation found the extension: a driver
// without it takes FFFFh for its highest button, the middle one, and that
// call would reset the middle presses before BX = 2 reads them. wheelCount
// then keeps the 0 of installation.
RESIDENT void pollMouse() {
    ControlBlock& block = controlBlock;
    const Registers& regs = block.mouseRegs;
    for (block.scratch = block.wheelPresent ? -1 : 0; block.scratch <= 2; ++block.scratch) {
        callMouseFunction(mouseButtonPresses, uint16_t(block.scratch));
        if (block.initialised) {
            pressCounters()[block.scratch + 1] = regs.bx;
            block.buttonState = regs.ax;
        }
    }
    if (block.initialised) {
        block.wheelCount = wheelCountOf(uint16_t(block.wheelCount));
        callMouseFunction(mouseMotion, 0);
        block.motionX = int16_t(regs.cx);
        block.motionY = int16_t(regs.dx);
    }
}

RESIDENT bool leftActive() {
    return controlBlock.leftPresses != 0 || (controlBlock.buttonState & leftDownBit) != 0;
}

TIC_STEP bool rightActive() {
    return controlBlock.rightPresses != 0 || (controlBlock.buttonState & rightDownBit) != 0;
}

RESIDENT void buildHereticWheelAndButtons() {
    ControlBlock& block = controlBlock;
    HereticTicCommand& command = block.ticCommand.heretic;
    const int16_t wheel = block.wheelCount;
    if (block.wheelPresent) {
        if (block.testMode) {
            if (wheel > 0)
                ++block.lookAngle;
            else if (wheel < 0)
                --block.lookAngle;
        } else if (block.flightWheel)
            command.hereticFlight = int8_t(-wheel);
        else if (block.weaponsWheel) {
            if (wheel != 0)
                command.hereticButtons |= weaponsWheelBit;
        } else if (wheel > 0)
            command.hereticButtons |= wheelPositiveBit;
        else if (wheel < 0)
            command.hereticButtons |= wheelNegativeBit;
    }
    if (leftActive())
        command.hereticButtons |= leftButtonBit;
    if (rightActive())
        command.hereticButtons |= rightButtonBit;

    if (block.flightWheel || block.weaponsWheel) {
        command.hereticHoldRamp = int16_t(block.middleHoldCounter * middleRampStep);
        if (block.buttonState & middleDownBit) {
            if (block.middleHoldCounter > middleHoldDeepest)
                --block.middleHoldCounter;
        } else if (block.middleHoldCounter < 0) {
            ++block.middleHoldCounter;
        }
    } else if (block.middlePresses != 0) {
        command.hereticButtons |= middlePressBit;
    }
}

TIC_STEP void buildDoomButtons() {
    ControlBlock& block = controlBlock;
    DoomTicCommand& command = block.ticCommand.doom;
    if (leftActive())
        command.doomButtons |= doomLeftButtonBit;
    // A middle-button press picks weapon 2, or else the wheel steps through
    // them; either way the index goes into the button byte.
    int16_t index;
    if (block.middlePresses != 0) {
        index = middleSelectsWeapon;
    } else if (block.wheelPresent && block.wheelCount != 0) {
        // One step per unit of wheel movement, modulo the seven weapons.
        index = int16_t((block.weaponIndex - int32_t(block.wheelCount)) % weaponCount);
        if (index < 0)
            index = int16_t(index + weaponCount);
    } else {
        return;
    }
    block.weaponIndex = int8_t(index);
    command.doomButtons |= uint8_t(doomWeaponSelectBit | index << doomWeaponIndexShift);
}

// Flight, then weapons, then default, then flight again.
RESIDENT void nextWheelMode() {
    ControlBlock& block = controlBlock;
    const uint8_t wasFlight = block.flightWheel;
    block.flightWheel = !wasFlight && !block.weaponsWheel;
    block.weaponsWheel = wasFlight;
}

RESIDENT void endBurst() {
    ControlBlock& block = controlBlock;
    const int16_t total = int16_t(block.rightUnpaired + block.rightPaired);
    if (!block.doomMode) {
        if (total >= burstSwitchesWheelMode) {
            block.ticCommand.heretic.hereticButtons |= wheelModeSwitchBit;
            nextWheelMode();
        } else if (total >= burstResetsLook) {
            block.ticCommand.heretic.hereticButtons |= lookResetBit;
            block.lookTarget = 0;
            block.lookAngle = 0;
            block.motionY = 0;
        }
    } else if (total >= burstIsLong) {
        block.ticCommand.doom.doomButtons = doomLongBurstValue;
    }
    block.rightUnpaired = 0;
    block.rightPaired = 0;
    block.rightLastActive = 0;
}

TIC_STEP void countRightBurst() {
    ControlBlock& block = controlBlock;
    const bool active = rightActive();
    if (block.rightLastActive == 0) {
        if (active) {
            block.burstTic = 1;
            block.rightLastActive = 1;
            block.rightUnpaired = int16_t(block.rightPresses);
            block.rightPaired = 0;
        }
        return;
    }
    ++block.burstTic;
    block.rightUnpaired = int16_t(block.rightUnpaired + block.rightPresses);
    if (block.rightUnpaired >= 2) {
        // Every pair at once: what is left unpaired is the odd press.
        block.rightPaired = int16_t(block.rightPaired + (block.rightUnpaired & ~1));
        block.rightUnpaired = int16_t(block.rightUnpaired & 1);
        // The low byte of the button field of either layout.
        block.ticCommand.bytes[offsetof(HereticTicCommand, hereticButtons) + (block.doomMode != 0)] |=
            rightDoublePressBit;
    }
    if (active)
        block.rightLastActive = block.burstTic;
    else if (int16_t(block.burstTic - block.rightLastActive) > burstEndGap)
        endBurst();
}

// The linear turn of both games: the scaled motion ×2 while the right button
// is down, or ×8 and negated.
RESIDENT int32_t linearTurn(bool rightDown) {
    const int32_t quotient = scaledMotion(controlBlock.motionX, 10, remainders.turn);
    return rightDown ? quotient * 2 : -quotient * 8;
}

RESIDENT void buildHereticTurn() {
    ControlBlock& block = controlBlock;
    HereticTicCommand& command = block.ticCommand.heretic;
    const bool rightDown = (command.hereticButtons & rightButtonBit) != 0;
    int32_t turn;
    if (block.nonLinear) {
        const int16_t c = limitTo(block.motionX, -nonLinearMotionLimit, nonLinearMotionLimit);
        turn = int32_t(c) * rootOfMagnitude(c);
        if (!rightDown)
            turn = -turn;
    } else {
        turn = linearTurn(rightDown);
    }
    command.hereticHorizontal = limitTurn(turn);
}

RESIDENT void buildHereticLook() {
    ControlBlock& block = controlBlock;
    int32_t change;
    if (block.nonLinear) {
        const int16_t motion = block.motionY;
        const int16_t root = int16_t(rootOfMagnitude(motion));
        const int16_t target = int16_t(block.lookTarget - (motion < 0 ? -root : root));
        const int16_t towardsTarget = int16_t(block.lookAngle - target);
        block.lookTarget = limitLook(target);
        change = limitTo(towardsTarget, -block.lookStep, block.lookStep);
    } else {
        change = scaledMotion(block.motionY, 20, remainders.look);
    }
    int32_t angle = block.lookAngle;
    if (!block.testMode)
        angle -= change;
    block.lookAngle = limitLook(angle);
    block.ticCommand.heretic.hereticLook = int8_t(block.lookAngle);
}

RESIDENT void buildDoomTurn() {
    DoomTicCommand& command = controlBlock.ticCommand.doom;
    // -(sensitivity × motion) / 10 is the negated quotient: both truncate
    // towards zero.
    const bool rightDown = rightActive();
    const int32_t turn = linearTurn(rightDown);
    if (rightDown)
        command.doomHorizontalByte = int8_t(limitTo(turn, -128, 127));
    else
        command.doomHorizontalWord = limitTurn(turn);
}

// The first call has emptied the driver's press and wheel counters, so that
// nothing done before the game's first tic is reported, and leaves the tic
// command all zeros. Every later one builds the command from its polling.
TIC_STEP void buildAfterPolling() {
    ControlBlock& block = controlBlock;
    if (!block.initialised) {
        block.initialised = 1;
        block.lookTarget = 0;
        block.motionY = 0;
        block.lookStep = int16_t(7 * block.lookStepMultiplier);
        block.weaponIndex = 1;
        remainders = ScalingRemainders{};
        return;
    }
    if (block.doomMode) {
        buildDoomButtons();
        countRightBurst();
        buildDoomTurn();
    } else {
        buildHereticWheelAndButtons();
        countRightBurst();
        buildHereticTurn();
        buildHereticLook();
        if (block.alwaysRun)
            block.ticCommand.heretic.hereticButtons |= alwaysRunBit;
    }
}

}  // namespace

RESIDENT int16_t roughSquareRoot(int16_t value, bool magnitudeOnly) {
    const int16_t root = int16_t(rootOfMagnitude(value));
    return magnitudeOnly || value >= 0 ? root : int16_t(-root);
}

RESIDENT void buildTicCommand() {
    ControlBlock& block = controlBlock;
    // Word by word: a string instruction would cost a saved EDI on the stack.
    for (int16_t i = 0; i < 5; ++i)
        block.ticCommand.words[i] = 0;
    // A mouse driver unloaded after us leaves vector 33h at 0000:0000 or at a
    // bare IRET. Then the game reads an empty command and nothing changes,
    // until a driver is back.
    if (!isMouseDriverPresent())
        return;
    pollMouse();
    buildAfterPolling();
}
