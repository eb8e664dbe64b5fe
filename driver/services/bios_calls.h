// Typed calls of the BIOS and of the system timer, over callInterrupt,
// copyFromFar and the port services: the keyboard, the text screen and the
// clock of the test screen (WHLTEST). None of them is resident.
#pragma once
#include <stdint.h>

#include "services.h"

const uint8_t videoInterruptNumber = 0x10;
const uint8_t keyboardInterruptNumber = 0x16;
const uint16_t zeroFlagBit = 0x0040;

// INT 16h 01h: whether a keystroke waits in the BIOS buffer, and which, its
// scan code in the high byte and its character in the low one (Ctrl-Break's
// is 0000h). Leaves it there.
struct Keystroke {
    uint8_t waiting;
    uint16_t code;
};
Keystroke peekKeystroke();
// INT 16h 00h: takes the keystroke that waits; with none, waits for one.
uint16_t takeKeystroke();

// Bit 7 of 0040:0071h, which the BIOS sets on Ctrl-Break and nothing clears.
uint8_t readBiosBreakFlag();

// INT 10h 0Fh.
struct VideoState {
    uint8_t mode;
    uint8_t columns;
    uint8_t page;
};
VideoState readVideoState();
// INT 10h 00h.
void setVideoMode(uint8_t mode);

// INT 10h 03h, 01h and 02h: the cursor's shape (start and end line) and its
// position (row in the high byte, column in the low one) on `page`.
struct CursorState {
    uint16_t shape;
    uint16_t position;
};
CursorState readCursor(uint8_t page);
void setCursorShape(uint16_t shape);
void setCursorPosition(uint8_t page, uint16_t position);

// Where the active display page begins in the video segment (BIOS data at
// 0040:004Eh).
uint16_t activePageOffset();

// The BIOS timer ticks since midnight at 0040:006Ch, 18.2 a second.
uint32_t readBiosTicks();

// Channel 0 of the system timer, latched by the read-back command of the
// 8254: its status byte (bit 7 the output, bits 1 to 3 the mode) and its
// count, which counts down to the next reload (0 standing for 65536).
struct TimerReading {
    uint8_t status;
    uint16_t count;
};
TimerReading readSystemTimer();
