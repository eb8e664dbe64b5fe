/*
 * Wraps BIOS keyboard and video interrupts, reads of the BIOS data area and timer port access in
 * plain functions. Interrupt calls go through callBios, which starts from a zeroed register record
 * and returns what the interrupt left in it. Data-area reads copy from segment 0040h into a local.
 * Nothing is kept between calls.
 */
#include "bios_calls.h"

namespace {

const uint16_t biosDataSegment = 0x0040;
const uint16_t biosTicksOffset = 0x006C;
const uint16_t biosPageOffset = 0x004E;
const uint16_t biosBreakOffset = 0x0071;
const uint16_t timerChannel0Port = 0x40;
const uint16_t timerCommandPort = 0x43;
// Read-back: latch the count and the status of channel 0.
const uint8_t readBackChannel0 = 0xC2;

Registers callBios(uint8_t number, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Registers regs = {};
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    callInterrupt(number, regs);
    return regs;
}

uint16_t readBiosWord(uint16_t offset) {
    uint16_t value = 0;
    copyFromFar(FarPointer{offset, biosDataSegment}, &value, sizeof value);
    return value;
}

}  // namespace

Keystroke peekKeystroke() {
    const Registers regs = callBios(keyboardInterruptNumber, 0x0100);
    // The BIOS sets the zero flag when its buffer is empty, hence the negation; `code` means
    // something only when `waiting` is 1.
    return Keystroke{uint8_t(!(regs.flags & zeroFlagBit)), regs.ax};
}

uint16_t takeKeystroke() {
    return callBios(keyboardInterruptNumber, 0x0000).ax;
}

uint8_t readBiosBreakFlag() {
    uint8_t flag = 0;
    copyFromFar(FarPointer{biosBreakOffset, biosDataSegment}, &flag, sizeof flag);
    return uint8_t(flag >> 7);
}

VideoState readVideoState() {
    const Registers regs = callBios(videoInterruptNumber, 0x0F00);
    // AX = 5003h gives mode 3 and 80 columns; the page comes from BH.
    return VideoState{uint8_t(regs.ax), uint8_t(regs.ax >> 8), uint8_t(regs.bx >> 8)};
}

void setVideoMode(uint8_t mode) {
    // Widening `mode` leaves AH = 0, the function number.
    callBios(videoInterruptNumber, mode);
}

CursorState readCursor(uint8_t page) {
    const Registers regs = callBios(videoInterruptNumber, 0x0300, uint16_t(page << 8));
    return CursorState{regs.cx, regs.dx};
}

void setCursorShape(uint16_t shape) {
    callBios(videoInterruptNumber, 0x0100, 0, shape);
}

void setCursorPosition(uint8_t page, uint16_t position) {
    callBios(videoInterruptNumber, 0x0200, uint16_t(page << 8), 0, position);
}

uint16_t activePageOffset() {
    return readBiosWord(biosPageOffset);
}

uint32_t readBiosTicks() {
    uint32_t ticks = 0;
    // Four bytes are a single doubleword move in the DOS copyFromFar, so no timer interrupt can
    // split the count.
    copyFromFar(FarPointer{biosTicksOffset, biosDataSegment}, &ticks, sizeof ticks);
    return ticks;
}

TimerReading readSystemTimer() {
    writePort(timerCommandPort, readBackChannel0);
    // The latched bytes come out in a fixed order, status, low, high; all three must be read, or
    // the next read of the port gets a leftover.
    const uint8_t status = readPort(timerChannel0Port);
    const uint8_t low = readPort(timerChannel0Port);
    const uint8_t high = readPort(timerChannel0Port);
    return TimerReading{status, uint16_t(low | high << 8)};
}
