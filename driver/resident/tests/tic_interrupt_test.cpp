/*
 * Drives the interrupt handler through the request, acknowledge, confirm and result bytes of the
 * control block, and checks what each state leaves behind. The fixture installs a simulated driver
 * and queues one mouse movement. Each test then writes the four handshake bytes, calls the handler
 * directly and reads the block and the simulated machine. Removal takes two calls: one
 * acknowledges a posted letter, and a later one, finding the matching confirmation, clears the
 * vector and frees the program's memory.
 */
#include <gtest/gtest.h>

#include "dos_mouse_calls.h"
#include "tic_fixture.h"
#include "tic_interrupt.h"

namespace {

const uint8_t U = uninstallRequest;

struct HandshakeCase {
    const char* name;
    // Same order as the parameters of post().
    uint8_t request, ack, confirm, result;  // as the call finds them
    uint8_t ackAfter, resultAfter;          // request and confirm are always 0 after
    bool removes;
};

// Two rules cover the rows. With confirm 0, the acknowledgement becomes whatever was posted, even
// 0, so an old one lapses; with any other confirm it ends at 0 and a new post is dropped. Only U
// in both ack and confirm gives result U and removes the driver.
const HandshakeCase handshakeCases[] = {
    {"game tic", 0, 0, 0, 0, 0, 0, false},
    {"posted", U, 0, 0, 0, U, 0, false},
    {"other letter posted", 'X', 0, 0, 0, 'X', 0, false},
    {"stale result cleared", 0, 0, 0, U, 0, 0, false},
    {"confirmed", 0, U, U, 0, 0, U, true},
    {"confirmed and posted again", U, U, U, 0, 0, U, true},
    {"other letter confirmed", 0, 'X', 'X', 0, 0, 0, false},
    {"other letter confirmed, U posted", U, 'X', 'X', 0, 0, 0, false},
    {"acknowledged, no confirmation", 0, U, 0, 0, 0, 0, false},
    {"confirmation without acknowledgement", 0, 0, U, 0, 0, 0, false},
    {"confirmation differs", 0, U, 'X', 0, 0, 0, false},
    {"unconfirmed acknowledgement, new post", 'X', U, 0, 0, 'X', 0, false},
};

class Handshake : public TicFixture {
protected:
    // The mouse is scripted after start(), so the movement and the press are there for the handler
    // call under test, not for the preparing first call.
    void SetUp() override {
        TicFixture::SetUp();
        machine().setVector(0x60, simulatedEntry);
        start();
        machine().mouse.move(10, 5);
        machine().mouse.press(leftButton);
    }

    // Sets all four bytes, also those the handler itself writes, so a test can begin in the middle
    // of a handshake without playing the calls before it.
    void post(uint8_t request, uint8_t ack, uint8_t confirm, uint8_t result) {
        controlBlock.request = request;
        controlBlock.requestAck = ack;
        controlBlock.requestConfirm = confirm;
        controlBlock.requestResult = result;
    }

    static bool sameAddress(FarPointer a, FarPointer b) { return a.segment == b.segment && a.offset == b.offset; }

    static bool stillInstalled() {
        return sameAddress(machine().vector(0x60), simulatedEntry) &&
               machine().isAllocated(SimulatedMachine::programSegment);
    }
};

TEST_F(Handshake, EveryStateIsAnsweredAfterTheBuilderRan) {
    // The same tic without any request, for comparing the rest of the block.
    handleTicInterrupt();
    // A copy, because the SetUp() in the loop resets the global block.
    const ControlBlock reference = controlBlock;

    for (const HandshakeCase& c : handshakeCases) {
        // Each case needs a fresh machine: a removal clears the vector and frees the segment, and
        // the call records would pile up.
        SetUp();
        post(c.request, c.ack, c.confirm, c.result);
        handleTicInterrupt();
        const ControlBlock& after = controlBlock;
        EXPECT_EQ(after.request, 0) << c.name;
        EXPECT_EQ(after.requestAck, c.ackAfter) << c.name;
        EXPECT_EQ(after.requestConfirm, 0) << c.name;
        EXPECT_EQ(after.requestResult, c.resultAfter) << c.name;
        if (c.removes) {
            EXPECT_TRUE(sameAddress(machine().vector(0x60), FarPointer{0, 0})) << c.name;
            EXPECT_EQ(machine().freedSegments(), std::vector<uint16_t>{SimulatedMachine::programSegment}) << c.name;
        } else {
            EXPECT_TRUE(stillInstalled()) << c.name;
        }

        // The builder ran as on a game tic; the removal borrows only the
        // register record for its DOS calls.
        ControlBlock expected = reference;
        expected.requestAck = c.ackAfter;
        expected.requestResult = c.resultAfter;
        if (c.removes)
            expected.mouseRegs = after.mouseRegs;
        EXPECT_EQ(std::memcmp(&after, &expected, sizeof expected), 0) << c.name;
        // Guards the comparison above, which would also pass if neither call had built a command
        // from the mouse movement.
        EXPECT_EQ(after.ticCommand.heretic.hereticHorizontal, -80) << c.name;

        {
            SCOPED_TRACE(c.name);
            expectMousePolled();
        }
        // AH is the DOS function and AL the vector: 0x25 with 0x60 sets the vector, then 0x49
        // frees the memory.
        const std::vector<uint16_t> dos =
            c.removes ? std::vector<uint16_t>{0x2560, 0x4900} : std::vector<uint16_t>{};
        EXPECT_EQ(machine().dosCalls(), dos) << c.name << ": DOS is called only to remove";
        // front() on an empty list is not reached, since the message is evaluated only when the
        // check fails.
        EXPECT_TRUE(machine().faults().empty()) << c.name << ": " << machine().faults().front();
    }
}

TEST_F(Handshake, RefusedFreeIsIgnored) {
    // Not the program's own segment, so the simulated DOS refuses to free it; the vector is still
    // cleared and U still reported.
    controlBlock.pspSegment = 0x1234;
    post(0, U, U, 0);
    handleTicInterrupt();
    EXPECT_EQ(machine().refusedFrees(), std::vector<uint16_t>{0x1234});
    EXPECT_EQ(machine().vector(0x60).segment, 0);
    EXPECT_EQ(controlBlock.requestResult, U);
    EXPECT_TRUE(machine().isAllocated(SimulatedMachine::programSegment));
}

// KILLTSR after the mouse driver was unloaded: the builder calls nothing, and
// the removal goes on as ever.
TEST_F(Handshake, RemovalWorksWithoutAMouseDriver) {
    unloadMouseDriver(false);
    post(U, 0, 0, 0);
    handleTicInterrupt();
    EXPECT_EQ(controlBlock.requestAck, U);
    // Confirms as the requester would, keeping the U that the first call left in the
    // acknowledgement.
    post(0, U, U, 0);
    handleTicInterrupt();
    EXPECT_EQ(controlBlock.requestResult, U);
    EXPECT_EQ(machine().vector(0x60).segment, 0);
    EXPECT_EQ(machine().freedSegments(), std::vector<uint16_t>{SimulatedMachine::programSegment});
    EXPECT_EQ(machine().mouse.calls(), std::vector<MouseCall>{});
    EXPECT_TRUE(machine().faults().empty());
}

TEST_F(Handshake, RemovalUsesTheBlocksVector) {
    controlBlock.vector = 0x65;
    // Both vectors now lead to the driver, so clearing the wrong one would show.
    machine().setVector(0x65, simulatedEntry);
    post(0, U, U, 0);
    handleTicInterrupt();
    EXPECT_EQ(machine().vector(0x65).segment, 0);
    EXPECT_EQ(machine().vector(0x60).offset, simulatedEntry.offset) << "0x60 is not the block's vector";
    EXPECT_EQ(machine().dosCalls(), (std::vector<uint16_t>{0x2565, 0x4900}));
}

}  // namespace
