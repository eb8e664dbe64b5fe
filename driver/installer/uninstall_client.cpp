#include "uninstall_client.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "control_block.h"
#include "dos_mouse_calls.h"
#include "installation.h"
#include "tic_interrupt.h"

namespace {

[[noreturn]] void backOut() {
    fputs("Unable to confirm driver is loaded; backing out\n", stderr);
    exit(0);
}

// Bits 4 to 19 of the linear address give the segment and bits 0 to 3 the
// offset, so addresses that differ by a multiple of 1 MB meet at one place.
FarPointer farAddressOf(int32_t blockAddress) {
    const uint32_t linear = static_cast<uint32_t>(blockAddress);
    return FarPointer{static_cast<uint16_t>(linear & 0xF), static_cast<uint16_t>(linear >> 4)};
}

int32_t linearOf(FarPointer address) {
    return int32_t(address.segment) * 16 + address.offset;
}

// The vector must lead to the resident entry of the copy whose block lies at
// `block`, and to nothing else: a freed block can still read as a driver's
// while another program, or nothing, holds the vector. Code and block are one
// image, so that entry lies as far before its block as this program's own
// entry lies before its own block, and it begins with the same bytes. Reads
// only: the other program's memory and state stay as they are.
bool vectorLeadsToTheEntryOf(FarPointer block, uint16_t vector) {
    const FarPointer handler = getInterruptVector(static_cast<uint8_t>(vector));
    const FarPointer ownEntry = codeAddressOf(ticInterruptEntry);
    const int32_t ownDistance = linearOf(FarPointer{dataOffsetOf(&controlBlock), dataSegment()}) - linearOf(ownEntry);
    if (linearOf(block) - linearOf(handler) != ownDistance)
        return false;
    // Beyond the register saves that any handler may begin with.
    const uint16_t comparedBytes = 32;
    uint8_t handlerCode[comparedBytes];
    uint8_t ownCode[comparedBytes];
    copyFromFar(handler, handlerCode, comparedBytes);
    copyFromFar(ownEntry, ownCode, comparedBytes);
    return memcmp(handlerCode, ownCode, comparedBytes) == 0;
}

}  // namespace

void runUninstallClient(const DriverOptions& options) {
    if (options.blockAddress == 0)
        backOut();
    const FarPointer block = farAddressOf(options.blockAddress);
    // The client works on its own copy of the block and writes it back whole.
    copyFromFar(block, &controlBlock, sizeof controlBlock);
    if (memcmp(controlBlock.signature, CONTROL_BLOCK_SIGNATURE, signatureCompareLength) != 0)
        backOut();
    const uint16_t vector = controlBlock.vector;
    if (!isDriverVector(vector) || !vectorLeadsToTheEntryOf(block, vector))
        backOut();
    printDriverBanner(vector, 1, options.responseMode);

    controlBlock.request = uninstallRequest;
    copyToFar(block, &controlBlock, sizeof controlBlock);
    invokeInterrupt(static_cast<uint8_t>(vector));
    copyFromFar(block, &controlBlock, sizeof controlBlock);
    if (controlBlock.requestAck != uninstallRequest)
        backOut();
    controlBlock.requestConfirm = uninstallRequest;
    if (!options.responseMode)
        fputs("Uninstall command sent... ", stdout);
    copyToFar(block, &controlBlock, sizeof controlBlock);
    invokeInterrupt(static_cast<uint8_t>(vector));
    exit(0);
}
