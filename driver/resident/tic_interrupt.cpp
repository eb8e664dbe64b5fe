#include "tic_interrupt.h"

#include "control_block.h"
#include "dos_mouse_calls.h"
#include "tic_builder.h"

extern "C" RESIDENT uint16_t takeRequests() {
    ControlBlock& block = controlBlock;
    const uint8_t acknowledged = block.requestAck;
    const uint16_t answer =
        acknowledged != 0 && acknowledged == block.requestConfirm ? uint16_t(acknowledged << 8) : block.request;
    block.request = 0;
    block.requestAck = 0;
    block.requestConfirm = 0;
    block.requestResult = 0;
    return answer;
}

// Flattened: removeSelf's code lies here, where the DOS build calls it, and the
// jump to it is saved.
extern "C" RESIDENT __attribute__((flatten)) void answerRequests(uint16_t answer) {
    // At most one of the two bytes is non-zero: acknowledging 0 leaves the
    // cleared byte as it is, and removeSelf does nothing without "U".
    controlBlock.requestAck = uint8_t(answer);
    removeSelf(uint8_t(answer >> 8));
}

extern "C" RESIDENT void handleTicInterrupt() {
    const uint16_t answer = takeRequests();
    buildTicCommand();
    answerRequests(answer);
}

RESIDENT void removeSelf(uint8_t letter) {
    if (letter != uninstallRequest)
        return;
    ControlBlock& block = controlBlock;
    block.requestResult = uninstallRequest;
    // The builder is done with its register record for this call: it serves
    // the vector's reset, which may not keep its record on the game's stack.
    // The release needs none, and after it the block is DOS's.
    setInterruptVector(uint8_t(block.vector), FarPointer{0, 0}, block.mouseRegs);
    releaseOwnMemory(block.pspSegment);
}
