// A driver freshly installed in the simulated machine, and one game tic at a
// time: script the mouse, run the builder, and check after every call what
// must hold whatever the call did.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "control_block.h"
#include "simulated_driver.h"
#include "tic_builder.h"

// What the mouse does between two tics.
struct MouseInput {
    uint16_t left = 0;  // presses
    uint16_t right = 0;
    uint16_t middle = 0;
    uint16_t held = 0;  // buttons down: bit 0 left, bit 1 right, bit 2 middle
    int16_t wheel = 0;
    int16_t dx = 0;
    int16_t dy = 0;
};

inline MouseInput moved(int16_t dx, int16_t dy) {
    MouseInput in;
    in.dx = dx;
    in.dy = dy;
    return in;
}
inline MouseInput rightPressed(uint16_t count = 1) {
    MouseInput in;
    in.right = count;
    return in;
}
inline MouseInput wheelTurned(int16_t steps) {
    MouseInput in;
    in.wheel = steps;
    return in;
}
inline MouseInput idle() { return MouseInput{}; }

// Scripts the simulated mouse with what it does before the next poll.
inline void feedMouse(const MouseInput& in) {
    SimulatedMouse& mouse = machine().mouse;
    mouse.press(leftButton, in.left);
    mouse.press(rightButton, in.right);
    mouse.press(middleButton, in.middle);
    mouse.hold(in.held);
    mouse.turnWheel(in.wheel);
    mouse.move(in.dx, in.dy);
}

class TicFixture : public testing::Test {
protected:
    void SetUp() override {
        resetSimulatedDriver();
        ControlBlock& block = controlBlock;
        block = ControlBlock{};
        std::memcpy(block.signature, CONTROL_BLOCK_SIGNATURE, sizeof block.signature);
        block.vector = 0x60;
        block.pspSegment = SimulatedMachine::programSegment;
        block.sensitivity = 10;
        block.lookStepMultiplier = 5;
        block.wheelPresent = 1;
        machine().mouse.reportWheel(true);
    }

    void doomMode() {
        controlBlock.doomMode = 1;
        controlBlock.lookStepMultiplier = 0;
    }

    // The first call, which only prepares.
    void start() {
        buildTicCommand();
        machine().mouse.clearCalls();
    }

    // One later call with `in` from the mouse; returns the tic command.
    TicCommand tic(const MouseInput& in = MouseInput{}) {
        feedMouse(in);
        const ControlBlock before = controlBlock;
        buildTicCommand();
        checkEveryCall(before);
        machine().mouse.clearCalls();
        return controlBlock.ticCommand;
    }

    std::vector<TicCommand> tics(const std::vector<MouseInput>& inputs) {
        std::vector<TicCommand> commands;
        for (const MouseInput& in : inputs)
            commands.push_back(tic(in));
        return commands;
    }

    // The polling of a later call; the wheel only where installation found it.
    static void expectMousePolled() {
        std::vector<MouseCall> expected = {{0x05, 0}, {0x05, 1}, {0x05, 2}, {0x0B, 0}};
        if (controlBlock.wheelPresent)
            expected.insert(expected.begin(), MouseCall{0x05, 0xFFFF});
        EXPECT_EQ(machine().mouse.calls(), expected);
    }

private:
    struct Field {
        const char* name;
        size_t offset;
        size_t size;
    };
#define FIELD(name) Field{#name, offsetof(ControlBlock, name), sizeof ControlBlock::name}
    // The fields that later calls leave alone: the game's vector, the
    // installer's settings, the handshake's and the first call's.
    static constexpr Field notTheBuilders[] = {
        FIELD(vector),         FIELD(pspSegment),    FIELD(alwaysRun),          FIELD(wheelPresent),
        FIELD(sensitivity),    FIELD(initialised),   FIELD(request),            FIELD(requestAck),
        FIELD(requestConfirm), FIELD(requestResult), FIELD(doomMode),           FIELD(nonLinear),
        FIELD(lookStepMultiplier), FIELD(testMode),  FIELD(lookStep),           FIELD(signature),
    };
#undef FIELD

    // Everything the builder does not own stays as it was, the bytes that no
    // call writes stay 0, and the state stays within its ranges.
    static void checkEveryCall(const ControlBlock& before) {
        const ControlBlock& after = controlBlock;
        const uint8_t* was = reinterpret_cast<const uint8_t*>(&before);
        const uint8_t* is = reinterpret_cast<const uint8_t*>(&after);
        for (const Field& field : notTheBuilders)
            for (size_t at = field.offset; at < field.offset + field.size; ++at)
                EXPECT_EQ(is[at], was[at]) << field.name << ", byte " << at << " changed";
        EXPECT_EQ(after.reserved, 0);
        if (after.doomMode) {
            const DoomTicCommand& doom = after.ticCommand.doom;
            for (uint8_t unused : {doom.unused0[0], doom.unused0[1], doom.unused0[2], doom.unused1[0],
                                   doom.unused1[1], doom.unused1[2]})
                EXPECT_EQ(unused, 0) << "an unused byte of the Doom tic command";
            EXPECT_FALSE(after.ticCommand.doom.doomHorizontalByte != 0 &&
                         after.ticCommand.doom.doomHorizontalWord != 0)
                << "both turn fields written";
        } else {
            EXPECT_EQ(after.ticCommand.heretic.unused0, 0);
            EXPECT_EQ(after.ticCommand.heretic.unused1, 0);
            EXPECT_EQ(after.ticCommand.heretic.hereticButtons & 0xF110, 0) << "a bit that is never set";
        }
        EXPECT_GE(after.lookAngle, -110);
        EXPECT_LE(after.lookAngle, 90);
        EXPECT_GE(after.lookTarget, -110);
        EXPECT_LE(after.lookTarget, 90);
        EXPECT_GE(after.middleHoldCounter, -8);
        EXPECT_LE(after.middleHoldCounter, 0);
        EXPECT_GE(after.weaponIndex, 0);
        EXPECT_LE(after.weaponIndex, 6);
        expectMousePolled();
        EXPECT_TRUE(machine().faults().empty());
    }
};
