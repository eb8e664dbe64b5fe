#include "loaded_copy.h"

#include <string.h>

#include "dos_mouse_calls.h"
#include "installation.h"
#include "tic_interrupt.h"

namespace {

// The linear distance from this program's own entry to its own block.
int32_t entryToBlock() {
    return controlBlockAddress() - linearAddressOf(codeAddressOf(ticInterruptEntry));
}

// The vector must lead to the resident entry of the copy whose block lies at
// `block`, and to nothing else: a freed block can still read as a driver's
// while another program, or nothing, holds the vector. That entry lies as far
// before its block as this program's own entry lies before its own block, and
// it begins with the same bytes. Reads only: the other program's memory and
// state stay as they are.
bool vectorLeadsToTheEntryOf(FarPointer block, uint16_t vector) {
    const FarPointer handler = getInterruptVector(static_cast<uint8_t>(vector));
    if (linearAddressOf(block) - linearAddressOf(handler) != entryToBlock())
        return false;
    // Beyond the register saves that any handler may begin with.
    const uint16_t comparedBytes = 32;
    uint8_t handlerCode[comparedBytes];
    uint8_t ownCode[comparedBytes];
    copyFromFar(handler, handlerCode, comparedBytes);
    copyFromFar(codeAddressOf(ticInterruptEntry), ownCode, comparedBytes);
    return memcmp(handlerCode, ownCode, comparedBytes) == 0;
}

}  // namespace

FarPointer farAddressOf(int32_t blockAddress) {
    const uint32_t linear = static_cast<uint32_t>(blockAddress);
    return FarPointer{static_cast<uint16_t>(linear & 0xF), static_cast<uint16_t>(linear >> 4)};
}

int32_t linearAddressOf(FarPointer address) {
    return int32_t(address.segment) * 16 + address.offset;
}

uint8_t readLoadedCopy(FarPointer block, ControlBlock& copy) {
    copyFromFar(block, &copy, sizeof copy);
    if (memcmp(copy.signature, CONTROL_BLOCK_SIGNATURE, signatureCompareLength) != 0)
        return 0;
    return isDriverVector(copy.vector) && vectorLeadsToTheEntryOf(block, copy.vector);
}

FarPointer blockBehindVector(uint16_t vector) {
    const FarPointer handler = getInterruptVector(static_cast<uint8_t>(vector));
    return farAddressOf(linearAddressOf(handler) + entryToBlock());
}
