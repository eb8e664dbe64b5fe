/*
 * Sets up the driver's image in the simulated machine, with the real interrupt handler behind the
 * simulated entry, and stages a mouse driver that is gone.
 */
#include "simulated_driver.h"

#include "control_block.h"
#include "tic_interrupt.h"

// The registers need no saving on the host: the entry is the whole call.
extern "C" void ticInterruptEntry() {
    handleTicInterrupt();
}

namespace {

uint32_t linearOf(FarPointer address) {
    return uint32_t(address.segment) * 16 + address.offset;
}

uint8_t entryCodeByte(uint16_t i) {
    // The cast keeps the value modulo 256: bytes 0 and 1 are 66h and 8Bh, and as 37 is odd, no
    // value repeats within the 64.
    return uint8_t(0x66 + 37 * i);
}

}  // namespace

void resetSimulatedDriver() {
    machine().reset();
    machine().mapObject(&controlBlock, sizeof controlBlock, simulatedBlockOffset);
    // One past the block's last byte: 0100h + 90 = 015Ah.
    machine().setResidentEnd(uint16_t(simulatedBlockOffset + sizeof controlBlock));
    machine().placeRoutine(ticInterruptEntry, simulatedEntry);
    copyEntryCode(simulatedEntry);
}

void copyEntryCode(FarPointer at) {
    for (uint16_t i = 0; i < simulatedEntryCodeSize; ++i)
        machine().writeByte(linearOf(at) + i, entryCodeByte(i));
}

void unloadMouseDriver(bool toBareIret) {
    const FarPointer biosIret{0xFF53, 0xF000};
    if (!toBareIret) {
        machine().setVector(0x33, FarPointer{0, 0});
        return;
    }
    machine().writeByte(linearOf(biosIret), 0xCF);
    machine().setVector(0x33, biosIret);
    machine().installHandler(biosIret, [](Registers&) { machine().fault("INT 33h called without a driver"); });
}
