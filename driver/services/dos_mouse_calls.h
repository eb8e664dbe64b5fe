// Typed DOS and mouse-driver calls over callInterrupt, one per service the
// driver uses. The installer and the uninstall client call them freely. The
// resident path calls only the RESIDENT_INLINE ones, passing the record in the
// control block because it may not put one on the game's stack; they are
// always inlined, so that their code lands in the resident part with the code
// that calls them. They set only the registers that DOS reads: the rest of
// the record goes in as the previous call left it, which DOS ignores.
#pragma once
#include <stdint.h>

#include "services.h"

const uint8_t dosInterruptNumber = 0x21;
const uint8_t mouseInterruptNumber = 0x33;
const uint16_t carryFlagBit = 0x0001;

#define RESIDENT_INLINE inline __attribute__((always_inline))

// INT 21h 25h: point vector `number` at `handler`.
RESIDENT_INLINE void setInterruptVector(uint8_t number, FarPointer handler, Registers& work) {
    work.ax = uint16_t(0x2500 | number);
    work.ds = handler.segment;
    work.dx = handler.offset;
    callInterrupt(dosInterruptNumber, work);
}

// INT 33h with the mouse driver's registers taken from and returned in `regs`.
RESIDENT_INLINE void callMouse(Registers& regs) {
    callInterrupt(mouseInterruptNumber, regs);
}

// Installer only (the code is given back to DOS when the driver stays).

// INT 21h 35h: the address stored for vector `number`.
FarPointer getInterruptVector(uint8_t number);
// INT 21h 49h: give the memory block at `segment` back to DOS. Whether DOS
// refused is not looked at. (The resident removal gives its own memory back
// with releaseOwnMemory.)
inline void freeMemoryBlock(uint16_t segment, Registers& work) {
    work.ax = 0x4900;
    work.es = segment;
    callInterrupt(dosInterruptNumber, work);
}
// INT 21h 31h: end the program and keep `paragraphs` of it resident.
[[noreturn]] void stayResident(uint8_t returnCode, uint16_t paragraphs);
// Raises software interrupt `number` with no register arguments; the data
// segment goes in as ds and es, every other register as 0.
void invokeInterrupt(uint8_t number);
