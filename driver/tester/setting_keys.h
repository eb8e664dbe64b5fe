// The settings the test screen tunes, and what its keys do to them. They are
// kept as the options of a WHLDRV run would hold them, so that the block and
// the WHLDRV command line come out of them as installation makes them.
#pragma once
#include <stdint.h>

#include "control_block.h"
#include "driver_options.h"

// The settings the block runs with. A block in Doom mode holds none of
// Heretic's: they start as WHLDRV's defaults.
DriverOptions settingsOf(const ControlBlock& block);

enum class KeyEffect : uint8_t {
    none,
    settings,     // the block's settings fields change
    restart,      // they change, and the driver starts afresh as for a new game
    clearCounts,
    end,
};

const uint8_t escapeKey = 0x1B;
// Ctrl-C's character; the key source turns Ctrl-Break into it too.
const uint8_t controlCKey = 0x03;

// + and - the sensitivity (1 to 50), N non-linear, A always run, W the next
// wheel mode (flight, weapons, default, test), D Heretic or Doom, M the look
// step multiplier (1, 2, 5), C the counts, Esc and Ctrl-C the end; letters
// in either case. N, A, W and M do nothing in Doom mode, which has no use
// for them. A change of the game, of the non-linear response or of the look
// step makes the driver start afresh: its look and its steps are made for
// one setting.
KeyEffect applyKey(uint8_t key, DriverOptions& settings);

// The WHLDRV command line that installs these settings, with the options in
// the order of WHLDRV's usage screen: -s always, and what differs from the
// defaults. At most 40 characters with the terminating zero.
const uint16_t driverCommandSize = 40;
void formatDriverCommand(const DriverOptions& settings, char* text);
