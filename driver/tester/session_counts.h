// What the test screen counts since it started or since the last C: what
// the driver polled from the mouse driver, call by call, and the bursts of
// the right button it closed.
#pragma once
#include <stdint.h>

#include "control_block.h"

struct SessionCounts {
    int32_t presses[3];  // left, right, middle
    // A negative wheel count is a step up, away from the player, as the
    // wheel extension counts.
    int32_t wheelUp;
    int32_t wheelDown;
    int32_t bursts;
    int16_t lastBurstPresses;
    uint8_t motionSeen;
    uint8_t buttonsSeen;
};

// Adds what the call that turned `before` into `after` polled. A call that
// only prepared the driver (its first) polled nothing that it kept.
void countCall(SessionCounts& counts, const ControlBlock& before, const ControlBlock& after);
