#include "uninstall_client.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "control_block.h"
#include "dos_calls.h"
#include "installation.h"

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
    // A removed driver's block can still read as one; its vector then holds
    // 0000:0000, and invoking that would run the machine's vector table.
    if (!isDriverVector(vector) || isVectorFree(vector))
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
