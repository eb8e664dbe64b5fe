// The display the test screen is drawn on: the 80 x 25 text mode in which
// the display already is (colour in mode 3, plain in the monochrome modes 2
// and 7), or mode 3 for the time of the run where it is in any other mode.
// What the screen showed before, and the cursor, come back at the end.
#pragma once
#include <stdint.h>

#include "bios_calls.h"
#include "text_screen.h"

class TextDisplay {
public:
    void open();
    uint8_t hasColours() const { return colours_; }
    void show(const TextScreen& screen);
    void close();

private:
    FarPointer memory_ = {};
    uint8_t colours_ = 0;
    uint8_t originalMode_ = 0;
    uint8_t modeChanged_ = 0;
    uint8_t page_ = 0;
    CursorState cursor_ = {};
};
