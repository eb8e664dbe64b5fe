/*
 * Asks a resident copy to remove itself in two interrupt calls: the first carries the request, the
 * second, sent once the copy has acknowledged, carries the confirmation.
 */
#include "uninstall_client.h"

#include <stdio.h>
#include <stdlib.h>

#include "control_block.h"
#include "dos_mouse_calls.h"
#include "installation.h"
#include "loaded_copy.h"

namespace {

[[noreturn]] void backOut() {
    fputs("Unable to confirm driver is loaded; backing out\n", stderr);
    exit(0);
}

}  // namespace

void runUninstallClient(const DriverOptions& options) {
    if (options.blockAddress == 0)
        backOut();
    const FarPointer block = farAddressOf(options.blockAddress);
    // The client works on its own copy of the block and writes it back whole.
    if (!readLoadedCopy(block, controlBlock))
        backOut();
    const uint16_t vector = controlBlock.vector;
    printDriverBanner(vector, 1, options.responseMode);

    controlBlock.request = uninstallRequest;
    // The interrupt takes no arguments, so the request travels in the block: it must be written
    // back before the call, and the answer read out after it.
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
