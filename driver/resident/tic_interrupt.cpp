#include "tic_interrupt.h"

#include "control_block.h"
#include "dos_calls.h"
#include "tic_builder.h"

extern "C" void handleTicInterrupt() {
    ControlBlock& block = controlBlock;
    const uint8_t request = block.request;
    const uint8_t acknowledged = block.requestAck;
    const uint8_t confirmed = block.requestConfirm;
    block.request = 0;
    block.requestAck = 0;
    block.requestConfirm = 0;
    block.requestResult = 0;

    buildTicCommand();

    if (acknowledged != 0 && acknowledged == confirmed)
        removeSelf(acknowledged);
    else if (request != 0)
        block.requestAck = request;
}

void removeSelf(uint8_t letter) {
    if (letter != uninstallRequest)
        return;
    ControlBlock& block = controlBlock;
    block.requestResult = uninstallRequest;
    // The builder is done with its register record for this call, and the
    // record goes back to DOS with the rest of the block: it serves the two
    // DOS calls, which may not keep theirs on the game's stack.
    setInterruptVector(uint8_t(block.vector), FarPointer{0, 0}, block.mouseRegs);
    freeMemoryBlock(block.pspSegment, block.mouseRegs);
}
