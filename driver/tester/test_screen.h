// What the test screen shows after each call: what the game reads from the
// block, the counts, the mouse driver, the settings and their WHLDRV command
// line, as text that reads the same in colour, on a monochrome display and
// in the /S file.
#pragma once
#include <stdint.h>

#include "control_block.h"
#include "driver_options.h"
#include "loaded_copies.h"
#include "session_counts.h"
#include "text_screen.h"

// The attributes of the kinds of text.
struct Palette {
    uint8_t title, label, value, bar, lit, glow, hint, command;
};
extern const Palette colourPalette;
extern const Palette plainPalette;

// What the screen shows besides the block.
struct ScreenFacts {
    LoadedCopy tested;
    const LoadedCopy* others;
    uint8_t otherCount;
    int32_t calls;
    const SessionCounts* counts;
    const DriverOptions* settings;
};

// A signal lasts one call, too short for the eye: its name stays bright a
// few calls longer. The text shows it set ([FIRE]) only in the calls that
// set it.
struct SignalGlow {
    uint8_t callsLeft[10];
};

// Composes the screen for the block as the last call left it, and moves the
// glow on by that call.
void composeTestScreen(const ControlBlock& block, const ScreenFacts& facts, const Palette& palette, SignalGlow& glow,
                       TextScreen& screen);
