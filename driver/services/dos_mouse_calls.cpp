// The DOS calls of the installer and the uninstall client; none of them is
// reached from the resident path.
#include "dos_mouse_calls.h"

FarPointer getInterruptVector(uint8_t number) {
    Registers regs = {};
    regs.ax = 0x3500 | number;
    callInterrupt(dosInterruptNumber, regs);
    return FarPointer{regs.bx, regs.es};
}

void stayResident(uint8_t returnCode, uint16_t paragraphs) {
    Registers regs = {};
    regs.ax = 0x3100 | returnCode;
    regs.dx = paragraphs;
    callInterrupt(dosInterruptNumber, regs);
    __builtin_unreachable();
}

void invokeInterrupt(uint8_t number) {
    Registers regs = {};
    regs.ds = dataSegment();
    regs.es = dataSegment();
    callInterrupt(number, regs);
}
