// The 90-byte record through which the game, the resident driver and the
// driver's later runs meet. The game reads bytes 0 to 11; the uninstall client
// copies all 90 bytes out and back, so every offset is binding.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "services.h"

// Tic command, Heretic layout (block bytes 2 to 11).
struct HereticTicCommand {
    int8_t unused0;
    int8_t unused1;
    int16_t hereticHorizontal;
    int16_t hereticHoldRamp;
    int8_t hereticLook;
    int8_t hereticFlight;
    uint16_t hereticButtons;
} __attribute__((packed));

// The range of lookAngle: the builder keeps it there, and the test screen's
// gauge spans it.
const int16_t lookLowest = -110;
const int16_t lookHighest = 90;

// Tic command, Doom layout (block bytes 2 to 11).
struct DoomTicCommand {
    uint8_t unused0[3];
    int8_t doomHorizontalByte;
    int16_t doomHorizontalWord;
    uint8_t unused1[3];
    uint8_t doomButtons;
} __attribute__((packed));

union TicCommand {
    HereticTicCommand heretic;
    DoomTicCommand doom;
    uint8_t bytes[10];
    int16_t words[5];
};

struct ControlBlock {
    uint16_t vector;
    TicCommand ticCommand;
    uint16_t pspSegment;
    uint8_t alwaysRun;
    uint8_t wheelPresent;
    uint8_t flightWheel;
    uint8_t weaponsWheel;
    int8_t middleHoldCounter;
    uint8_t reserved;
    int16_t rightUnpaired;
    int16_t rightPaired;
    int16_t rightLastActive;
    int16_t burstTic;
    uint8_t sensitivity;
    uint8_t initialised;
    uint8_t request;
    uint8_t requestAck;
    uint8_t requestConfirm;
    uint8_t requestResult;
    uint8_t doomMode;
    uint8_t nonLinear;
    uint8_t lookStepMultiplier;
    uint8_t testMode;
    int16_t lookTarget;
    int16_t lookStep;
    Registers mouseRegs;
    int16_t wheelCount;
    uint16_t leftPresses;
    uint16_t rightPresses;
    uint16_t middlePresses;
    uint16_t buttonState;
    int16_t motionX;
    int16_t motionY;
    int16_t lookAngle;
    int16_t scratch;
    int8_t weaponIndex;
    char signature[9];
} __attribute__((packed));

static_assert(sizeof(TicCommand) == 10, "tic command is 10 bytes");
static_assert(sizeof(ControlBlock) == 90, "control block is 90 bytes");
static_assert(offsetof(ControlBlock, ticCommand) == 2, "layout");
static_assert(offsetof(ControlBlock, pspSegment) == 12, "layout");
static_assert(offsetof(ControlBlock, alwaysRun) == 14, "layout");
static_assert(offsetof(ControlBlock, wheelPresent) == 15, "layout");
static_assert(offsetof(ControlBlock, flightWheel) == 16, "layout");
static_assert(offsetof(ControlBlock, weaponsWheel) == 17, "layout");
static_assert(offsetof(ControlBlock, middleHoldCounter) == 18, "layout");
static_assert(offsetof(ControlBlock, reserved) == 19, "layout");
static_assert(offsetof(ControlBlock, rightUnpaired) == 20, "layout");
static_assert(offsetof(ControlBlock, rightPaired) == 22, "layout");
static_assert(offsetof(ControlBlock, rightLastActive) == 24, "layout");
static_assert(offsetof(ControlBlock, burstTic) == 26, "layout");
static_assert(offsetof(ControlBlock, sensitivity) == 28, "layout");
static_assert(offsetof(ControlBlock, initialised) == 29, "layout");
static_assert(offsetof(ControlBlock, request) == 30, "layout");
static_assert(offsetof(ControlBlock, requestAck) == 31, "layout");
static_assert(offsetof(ControlBlock, requestConfirm) == 32, "layout");
static_assert(offsetof(ControlBlock, requestResult) == 33, "layout");
static_assert(offsetof(ControlBlock, doomMode) == 34, "layout");
static_assert(offsetof(ControlBlock, nonLinear) == 35, "layout");
static_assert(offsetof(ControlBlock, lookStepMultiplier) == 36, "layout");
static_assert(offsetof(ControlBlock, testMode) == 37, "layout");
static_assert(offsetof(ControlBlock, lookTarget) == 38, "layout");
static_assert(offsetof(ControlBlock, lookStep) == 40, "layout");
static_assert(offsetof(ControlBlock, mouseRegs) == 42, "layout");
static_assert(offsetof(ControlBlock, wheelCount) == 62, "layout");
static_assert(offsetof(ControlBlock, leftPresses) == 64, "layout");
static_assert(offsetof(ControlBlock, rightPresses) == 66, "layout");
static_assert(offsetof(ControlBlock, middlePresses) == 68, "layout");
static_assert(offsetof(ControlBlock, buttonState) == 70, "layout");
static_assert(offsetof(ControlBlock, motionX) == 72, "layout");
static_assert(offsetof(ControlBlock, motionY) == 74, "layout");
static_assert(offsetof(ControlBlock, lookAngle) == 76, "layout");
static_assert(offsetof(ControlBlock, scratch) == 78, "layout");
static_assert(offsetof(ControlBlock, weaponIndex) == 80, "layout");
static_assert(offsetof(ControlBlock, signature) == 81, "layout");
static_assert(offsetof(TicCommand, heretic.hereticHorizontal) == 2, "layout");
static_assert(offsetof(TicCommand, heretic.hereticHoldRamp) == 4, "layout");
static_assert(offsetof(TicCommand, heretic.hereticLook) == 6, "layout");
static_assert(offsetof(TicCommand, heretic.hereticFlight) == 7, "layout");
static_assert(offsetof(TicCommand, heretic.hereticButtons) == 8, "layout");
static_assert(offsetof(TicCommand, doom.doomHorizontalByte) == 3, "layout");
static_assert(offsetof(TicCommand, doom.doomHorizontalWord) == 4, "layout");
static_assert(offsetof(TicCommand, doom.doomButtons) == 9, "layout");

// Bits of hereticButtons.
const uint16_t leftButtonBit = 0x0001;
const uint16_t rightDoublePressBit = 0x0002;
const uint16_t alwaysRunBit = 0x0004;
const uint16_t rightButtonBit = 0x0008;
const uint16_t wheelPositiveBit = 0x0020;
const uint16_t wheelNegativeBit = 0x0040;
const uint16_t middlePressBit = 0x0080;
const uint16_t lookResetBit = 0x0200;
const uint16_t wheelModeSwitchBit = 0x0400;
const uint16_t weaponsWheelBit = 0x0800;

// Bits of doomButtons.
const uint8_t doomLeftButtonBit = 0x01;
const uint8_t doomRightDoublePressBit = 0x02;
const uint8_t doomWeaponSelectBit = 0x04;
const uint8_t doomWeaponIndexShift = 3;
const uint8_t doomLongBurstValue = 0x81;

// The request letter that asks a resident driver to remove itself.
const uint8_t uninstallRequest = 'U';

// The signature by which the uninstall client recognises a loaded driver;
// the client compares the first signatureCompareLength bytes.
#define CONTROL_BLOCK_SIGNATURE "WHLDRVV4"
const uint16_t signatureCompareLength = 8;

// The driver's one block. In the DOS build it sits in a section of its own,
// placed after everything the resident path uses, so that the memory above its
// last byte can go back to DOS.
extern ControlBlock controlBlock;
