#include "tic_builder.h"

#include "control_block.h"
#include "dos_calls.h"

// The arithmetic is signed 16-bit as the games' drivers have always done it.
// Where a product can outgrow 16 bits it is formed in 32 bits and the stored
// value is limited to its field instead: a wrapped turn would reverse its
// direction. Every result that fits 16 bits comes out the same either way.

namespace {

const int16_t lookLowest = -110;
const int16_t lookHighest = 90;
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
const uint16_t rightDownBit = 0x0002;
const uint16_t middleDownBit = 0x0004;
const uint16_t leftDownBit = 0x0001;

int32_t limit(int32_t value, int32_t lowest, int32_t highest) {
    if (value < lowest)
        return lowest;
    if (value > highest)
        return highest;
    return value;
}

void callMouseFunction(uint16_t function, uint16_t argument) {
    Registers& regs = controlBlock.mouseRegs;
    regs = Registers{};
    regs.ax = function;
    regs.bx = argument;
    callMouse(regs);
}

// Function 05h for the wheel and the three buttons, the loop index kept in
// `scratch` (-1 stands for FFFFh).
void pollPresses() {
    ControlBlock& block = controlBlock;
    for (block.scratch = -1; block.scratch <= 2; ++block.scratch) {
        callMouseFunction(mouseButtonPresses, uint16_t(block.scratch));
        const uint16_t count = block.mouseRegs.bx;
        switch (block.scratch) {
        case -1:
            block.wheelCount = int16_t(count);
            break;
        case 0:
            block.leftPresses = count;
            break;
        case 1:
            block.rightPresses = count;
            break;
        default:
            block.middlePresses = count;
            break;
        }
        block.buttonState = block.mouseRegs.ax;
    }
}

void prepareFirstCall() {
    ControlBlock& block = controlBlock;
    block.initialised = 1;
    block.lookTarget = 0;
    block.motionY = 0;
    block.lookStep = int16_t(7 * block.lookStepMultiplier);
    // Empties the driver's press and wheel counters, so that nothing done
    // before the game's first tic is reported.
    pollPresses();
    block.weaponIndex = 1;
}

void pollMouse() {
    ControlBlock& block = controlBlock;
    pollPresses();
    callMouseFunction(mouseMotion, 0);
    block.motionX = int16_t(block.mouseRegs.cx);
    block.motionY = int16_t(block.mouseRegs.dx);
}

bool leftActive() {
    return controlBlock.leftPresses != 0 || (controlBlock.buttonState & leftDownBit) != 0;
}

bool rightActive() {
    return controlBlock.rightPresses != 0 || (controlBlock.buttonState & rightDownBit) != 0;
}

int16_t signOf(int16_t value) { return int16_t((value > 0) - (value < 0)); }

void buildHereticWheelAndButtons() {
    ControlBlock& block = controlBlock;
    HereticTicCommand& command = block.ticCommand.heretic;
    if (block.wheelPresent) {
        if (block.testMode)
            block.lookAngle = int16_t(block.lookAngle + signOf(block.wheelCount));
        else if (block.flightWheel)
            command.hereticFlight = int8_t(-block.wheelCount);
        else if (block.weaponsWheel) {
            if (block.wheelCount != 0)
                command.hereticButtons |= weaponsWheelBit;
        } else if (block.wheelCount > 0)
            command.hereticButtons |= wheelPositiveBit;
        else if (block.wheelCount < 0)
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

void buildDoomButtons() {
    ControlBlock& block = controlBlock;
    DoomTicCommand& command = block.ticCommand.doom;
    if (leftActive())
        command.doomButtons |= doomLeftButtonBit;
    if (block.middlePresses != 0) {
        block.weaponIndex = middleSelectsWeapon;
        command.doomButtons |= uint8_t(doomWeaponSelectBit | middleSelectsWeapon << doomWeaponIndexShift);
    } else if (block.wheelPresent && block.wheelCount != 0) {
        // One step per unit of wheel movement, modulo the seven weapons;
        // reducing the count first keeps the sum within 16 bits.
        int16_t index = int16_t(block.weaponIndex - block.wheelCount % weaponCount);
        if (index < 0)
            index = int16_t(index + weaponCount);
        else if (index >= weaponCount)
            index = int16_t(index - weaponCount);
        block.weaponIndex = int8_t(index);
        command.doomButtons |= uint8_t(doomWeaponSelectBit | index << doomWeaponIndexShift);
    }
}

void nextWheelMode() {
    ControlBlock& block = controlBlock;
    if (block.flightWheel) {
        block.flightWheel = 0;
        block.weaponsWheel = 1;
    } else if (block.weaponsWheel) {
        block.weaponsWheel = 0;
    } else {
        block.flightWheel = 1;
    }
}

void endBurst() {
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

void countRightBurst() {
    ControlBlock& block = controlBlock;
    if (block.rightLastActive == 0) {
        if (rightActive()) {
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
        const int16_t paired = int16_t(block.rightUnpaired & ~1);
        block.rightUnpaired = int16_t(block.rightUnpaired - paired);
        block.rightPaired = int16_t(block.rightPaired + paired);
        if (block.doomMode)
            block.ticCommand.doom.doomButtons |= doomRightDoublePressBit;
        else
            block.ticCommand.heretic.hereticButtons |= rightDoublePressBit;
    }
    if (rightActive())
        block.rightLastActive = block.burstTic;
    else if (int16_t(block.burstTic - block.rightLastActive) > burstEndGap)
        endBurst();
}

void buildHereticTurn() {
    ControlBlock& block = controlBlock;
    HereticTicCommand& command = block.ticCommand.heretic;
    const bool rightDown = (command.hereticButtons & rightButtonBit) != 0;
    int32_t turn;
    if (block.nonLinear) {
        const int16_t c = int16_t(limit(block.motionX, -nonLinearMotionLimit, nonLinearMotionLimit));
        turn = int32_t(c) * roughSquareRoot(c, true);
    } else {
        const int32_t scaled = int32_t(block.sensitivity) * block.motionX / 10;
        turn = scaled * (rightDown ? 2 : 8);
    }
    if (!rightDown)
        turn = -turn;
    command.hereticHorizontal = int16_t(limit(turn, -turnLimit, turnLimit));
}

void buildHereticLook() {
    ControlBlock& block = controlBlock;
    int32_t change;
    if (block.nonLinear) {
        const int16_t root = roughSquareRoot(block.motionY, false);
        const int16_t target = int16_t(block.lookTarget - root);
        const int16_t towardsTarget = int16_t(block.lookAngle - target);
        block.lookTarget = int16_t(limit(target, lookLowest, lookHighest));
        change = limit(towardsTarget, -block.lookStep, block.lookStep);
    } else {
        change = int32_t(block.sensitivity) * block.motionY / 20;
    }
    int32_t angle = block.lookAngle;
    if (!block.testMode)
        angle -= change;
    block.lookAngle = int16_t(limit(angle, lookLowest, lookHighest));
    block.ticCommand.heretic.hereticLook = int8_t(block.lookAngle);
}

void buildDoomTurn() {
    ControlBlock& block = controlBlock;
    DoomTicCommand& command = block.ticCommand.doom;
    const int32_t product = int32_t(block.sensitivity) * block.motionX;
    if (rightActive())
        command.doomHorizontalByte = int8_t(limit(product / 10 * 2, -128, 127));
    else
        command.doomHorizontalWord = int16_t(limit(-product / 10 * 8, -turnLimit, turnLimit));
}

}  // namespace

int16_t roughSquareRoot(int16_t value, bool magnitudeOnly) {
    // 32 bits, because |-32768| and m + p for m of 16384 or more outgrow 16.
    const int32_t m = value < 0 ? -int32_t(value) : value;
    if (m <= 1)
        return magnitudeOnly ? int16_t(m) : value;
    int16_t bits = 0;
    int16_t ones = 0;
    for (int32_t rest = m; rest != 0; rest >>= 1) {
        ++bits;
        ones = int16_t(ones + (rest & 1));
    }
    int16_t e = int16_t(bits - 1);
    if (e & 1)
        e = int16_t(ones > bits - ones ? e + 1 : e - 1);
    // Both divisions of the Heron step are by powers of two.
    const int16_t root = int16_t(((m + (int32_t(1) << e)) >> 1) >> (e / 2));
    return magnitudeOnly || value >= 0 ? root : int16_t(-root);
}

void buildTicCommand() {
    ControlBlock& block = controlBlock;
    block.ticCommand = TicCommand{};
    if (!block.initialised) {
        prepareFirstCall();
        return;
    }
    pollMouse();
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
