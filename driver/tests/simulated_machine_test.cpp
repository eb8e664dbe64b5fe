// The simulated machine is the ground the installer and resident tests stand
// on: these check that it answers as DOS and a mouse driver would.
#include <gtest/gtest.h>

#include <cstring>

#include "control_block.h"
#include "dos_calls.h"
#include "simulated_machine.h"

namespace {

// Gives each test a fresh machine and a value-initialised control block. Both are global, so
// without SetUp the vectors, logs, faults and block contents of one test would show up in the
// next.
class SimulatedMachineTest : public testing::Test {
protected:
    void SetUp() override {
        machine().reset();
        controlBlock = ControlBlock{};
    }

    // Returns the record by value so that a test can read several results of one call; this
    // matters because reading a counter resets it. Registers other than ax and bx go in as 0.
    Registers mouseCall(uint16_t ax, uint16_t bx) {
        Registers regs = {};
        regs.ax = ax;
        regs.bx = bx;
        callMouse(regs);
        return regs;
    }
};

// Function 25h takes the address in DS:DX and 35h returns it in ES:BX, so distinct offset and
// segment values would expose a swap. A vector nobody has set reads as 0000:0000 from the cleared
// memory.
TEST_F(SimulatedMachineTest, VectorsAreSetAndReadThroughDos) {
    EXPECT_EQ(getInterruptVector(0x60).segment, 0);
    EXPECT_EQ(getInterruptVector(0x60).offset, 0);
    EXPECT_NE(getInterruptVector(0x21).segment, 0) << "DOS's own vector is taken";

    Registers work = {};
    setInterruptVector(0x61, FarPointer{0x1234, 0xABCD}, work);
    const FarPointer read = getInterruptVector(0x61);
    EXPECT_EQ(read.offset, 0x1234);
    EXPECT_EQ(read.segment, 0xABCD);
    // The table is real memory: a far copy sees the same four bytes.
    uint8_t raw[4];
    // The entry for vector 61h starts at 61h * 4 = 184h in segment 0, offset word first.
    copyFromFar(FarPointer{0x61 * 4, 0}, raw, 4);
    EXPECT_EQ(raw[0] | raw[1] << 8, 0x1234);
    EXPECT_EQ(raw[2] | raw[3] << 8, 0xABCD);
}

TEST_F(SimulatedMachineTest, FreesOnlyAllocatedBlocksAndOnlyOnce) {
    Registers work = {};
    EXPECT_TRUE(freeMemoryBlock(SimulatedMachine::environmentSegment, work));
    EXPECT_FALSE(freeMemoryBlock(SimulatedMachine::environmentSegment, work));
    // The machine's error code for a block it does not hold, left in ax by the refused second
    // free.
    EXPECT_EQ(work.ax, 9);
    EXPECT_FALSE(freeMemoryBlock(0x1234, work));
    EXPECT_TRUE(freeMemoryBlock(SimulatedMachine::programSegment, work));
    EXPECT_EQ(machine().freedSegments(),
              (std::vector<uint16_t>{SimulatedMachine::environmentSegment, SimulatedMachine::programSegment}));
    // Refusals keep call order and are logged apart from the successful frees, so the environment
    // segment appears in both lists.
    EXPECT_EQ(machine().refusedFrees(), (std::vector<uint16_t>{SimulatedMachine::environmentSegment, 0x1234}));
}

TEST_F(SimulatedMachineTest, ReleasedProgramBlockTakesNoMoreResults) {
    releaseOwnMemory(SimulatedMachine::programSegment);
    EXPECT_EQ(machine().freedSegments(), std::vector<uint16_t>{SimulatedMachine::programSegment});
    // Exactly one entry is expected: reset() fills the vector table directly and logs no DOS call.
    EXPECT_EQ(machine().dosCalls(), std::vector<uint16_t>{0x4900});
    EXPECT_TRUE(machine().faults().empty());

    Registers outside = {};
    callMouse(outside);
    EXPECT_TRUE(machine().faults().empty()) << "a record outside the released block";
    callMouse(controlBlock.mouseRegs);
    EXPECT_EQ(machine().faults().size(), 1u) << "the block's own record went with the block";
}

TEST_F(SimulatedMachineTest, StayResidentEndsTheProgramWithItsArguments) {
    try {
        // Function 31h makes the machine throw, so control reaches the catch block and not the
        // FAIL line. AL carries the return code and DX the paragraphs.
        stayResident(0, 0x0042);
        FAIL() << "stayResident returned";
    } catch (const SimulatedStayResident& end) {
        EXPECT_EQ(end.returnCode, 0);
        EXPECT_EQ(end.paragraphs, 0x0042);
    }
}

TEST_F(SimulatedMachineTest, ProgramPrefixNamesTheEnvironment) {
    uint16_t environment = 0;
    // Two bytes copied into a uint16_t give the segment only on a little-endian host: 1F00h is
    // stored as 00h, 1Fh.
    copyFromFar(FarPointer{0x2C, pspSegment()}, &environment, 2);
    EXPECT_EQ(environment, SimulatedMachine::environmentSegment);
    EXPECT_TRUE(machine().isAllocated(environment));
}

TEST_F(SimulatedMachineTest, ControlBlockIsReachedAtItsLinearAddress) {
    // Widened before the multiplication because 2000h * 16 = 20000h does not fit in 16 bits.
    const uint32_t address = uint32_t(dataSegment()) * 16 + dataOffsetOf(&controlBlock);
    controlBlock.vector = 0x63;
    std::memcpy(controlBlock.signature, CONTROL_BLOCK_SIGNATURE, sizeof controlBlock.signature);

    ControlBlock copy;
    // Same byte, different segment:offset pair: linear 20104h becomes 2010:0004. The offset stays
    // below 16, which leaves room to add the block's size to it further down.
    const FarPointer normalised = {uint16_t(address % 16), uint16_t(address / 16)};
    copyFromFar(normalised, &copy, sizeof copy);
    EXPECT_EQ(std::memcmp(&copy, &controlBlock, sizeof copy), 0);

    // Changed only in the copy, so the value can reach controlBlock in no other way than through
    // copyToFar.
    copy.request = uninstallRequest;
    copyToFar(normalised, &copy, sizeof copy);
    EXPECT_EQ(controlBlock.request, uninstallRequest);
    // The neighbours of the block are plain memory, untouched.
    uint8_t after = 0xFF;
    copyFromFar(FarPointer{uint16_t(normalised.offset + sizeof copy), normalised.segment}, &after, 1);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(machine().faults().empty());
}

TEST_F(SimulatedMachineTest, MouseCountersAreResetByTheCallThatReadsThem) {
    SimulatedMouse& mouse = machine().mouse;
    mouse.reportWheel(true);
    mouse.press(rightButton, 3);
    mouse.press(leftButton);
    mouse.hold(0x0004);
    mouse.turnWheel(-2);
    mouse.move(5, -7);
    mouse.move(1, 1);

    // The steps come back as FFFEh, hence the cast. The second poll returns 0 because the first
    // one cleared them.
    EXPECT_EQ(int16_t(mouseCall(0x05, 0xFFFF).bx), -2);
    EXPECT_EQ(mouseCall(0x05, 0xFFFF).bx, 0);
    EXPECT_EQ(mouseCall(0x05, 1).bx, 3);
    EXPECT_EQ(mouseCall(0x05, 1).bx, 0);
    // Kept in a variable since a second call would find the press count already reset.
    const Registers left = mouseCall(0x05, 0);
    EXPECT_EQ(left.bx, 1);
    EXPECT_EQ(left.ax, 0x0004) << "AX reports the buttons down";
    EXPECT_EQ(mouseCall(0x05, 2).ax, 0x0004) << "holding is state, not a counter";

    const Registers motion = mouseCall(0x0B, 0);
    // The two moves add up before they are read: 5 + 1 = 6 and -7 + 1 = -6.
    EXPECT_EQ(int16_t(motion.cx), 6);
    EXPECT_EQ(int16_t(motion.dx), -6);
    const Registers still = mouseCall(0x0B, 0);
    EXPECT_EQ(still.cx, 0);
    EXPECT_EQ(still.dx, 0);

    EXPECT_EQ(mouse.calls().size(), 8u);
    // The log holds the registers as passed in, so the third call shows bx as button 1 and not the
    // 3 presses it returned.
    EXPECT_EQ(mouse.calls()[2], (MouseCall{0x05, 1}));
}

// The turned steps are neither returned nor lost while the extension is off: the poll gives the 2
// middle presses, and after reportWheel(true) the same call gives the 3 steps.
TEST_F(SimulatedMachineTest, WithoutTheWheelExtensionTheWheelPollReadsTheMiddleButton) {
    SimulatedMouse& mouse = machine().mouse;
    mouse.turnWheel(3);
    mouse.press(middleButton, 2);
    EXPECT_EQ(mouseCall(0x05, 0xFFFF).bx, 2);
    EXPECT_EQ(mouseCall(0x05, 2).bx, 0) << "the wheel poll has reset the middle presses";
    mouse.reportWheel(true);
    EXPECT_EQ(mouseCall(0x05, 0xFFFF).bx, 3);
}

TEST_F(SimulatedMachineTest, WheelQueryAnswersAsConfigured) {
    EXPECT_EQ(mouseCall(0x11, 0).ax, 0x11) << "no wheel extension: registers come back unchanged";
    machine().mouse.reportWheel(true);
    const Registers wheel = mouseCall(0x11, 0);
    EXPECT_EQ(wheel.ax, 0x574D);
    EXPECT_EQ(wheel.cx & 1, 1);
    // Overrides only the query's answer: ax still matches, but bit 0 of cx is now clear.
    machine().mouse.answerWheelQuery(0x574D, 0);
    EXPECT_EQ(mouseCall(0x11, 0).cx, 0);
}

TEST_F(SimulatedMachineTest, InvokedVectorsRunTheirHandlerOrAreFaults) {
    // Vector 60h is still 0000:0000 after the reset. No handler is registered there and the byte
    // is no IRET, so the call is recorded as a fault and returns.
    invokeInterrupt(0x60);
    ASSERT_EQ(machine().faults().size(), 1u) << "0000:0000 leads nowhere";

    int calls = 0;
    machine().installHandler(FarPointer{0x10, 0x9000}, [&](Registers&) { ++calls; });
    machine().setVector(0x61, FarPointer{0x10, 0x9000});
    invokeInterrupt(0x61);
    EXPECT_EQ(calls, 1);

    machine().setVector(0x62, ticEntryAddress());
    controlBlock.request = 'X';
    invokeInterrupt(0x62);
    EXPECT_EQ(controlBlock.requestAck, 'X') << "the tic entry runs the resident handler";
    // Still the one fault from the first call; the later invocations must add none.
    EXPECT_EQ(machine().faults().size(), 1u);
}

}  // namespace
