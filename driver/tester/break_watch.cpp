/*
 * Notes the BIOS break flag at start(), since one already set then leaves only the break exit to
 * tell.
 */
#include "break_watch.h"

#include "bios_calls.h"
#include "dos_mouse_calls.h"

void BreakWatch::start() {
    Registers regs = {};
    setInterruptVector(breakExitInterruptNumber, codeAddressOf(noteBreakExit), regs);
    flagBefore_ = readBiosBreakFlag();
}

uint8_t BreakWatch::seen() const {
    return breakExitTaken() || (!flagBefore_ && readBiosBreakFlag());
}
