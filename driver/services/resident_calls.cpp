// The DOS and mouse calls that the resident path makes. This file is placed
// in front of the control block in the DOS build.
#include <string.h>

#include "dos_calls.h"

void setInterruptVector(uint8_t number, FarPointer handler, Registers& work) {
    memset(&work, 0, sizeof work);
    work.ax = 0x2500 | number;
    work.ds = handler.segment;
    work.dx = handler.offset;
    callInterrupt(dosInterruptNumber, work);
}

bool freeMemoryBlock(uint16_t segment, Registers& work) {
    memset(&work, 0, sizeof work);
    work.ax = 0x4900;
    work.es = segment;
    callInterrupt(dosInterruptNumber, work);
    return (work.flags & carryFlagBit) == 0;
}

void callMouse(Registers& regs) { callInterrupt(mouseInterruptNumber, regs); }
