/*
 * Adds up, from the block's state before and after one call, what that call brought.
 */
#include "session_counts.h"

void countCall(SessionCounts& counts, const ControlBlock& before, const ControlBlock& after) {
    if (!before.initialised)
        return;
    const uint16_t presses[3] = {after.leftPresses, after.rightPresses, after.middlePresses};
    for (uint8_t button = 0; button < 3; ++button)
        counts.presses[button] += presses[button];
    // Subtracting a negative count adds its size: -2 raises wheelUp by 2, and 0 changes neither
    // sum.
    if (after.wheelCount < 0)
        counts.wheelUp -= after.wheelCount;
    else
        counts.wheelDown += after.wheelCount;
    if (after.motionX != 0 || after.motionY != 0)
        counts.motionSeen = 1;
    if (presses[0] != 0 || presses[1] != 0 || presses[2] != 0 || after.buttonState != 0)
        counts.buttonsSeen = 1;
    // The call that closes a burst adds no presses of its own to it.
    if (before.rightLastActive != 0 && after.rightLastActive == 0) {
        ++counts.bursts;
        // The sum comes from the block before the call, where the burst was still open.
        counts.lastBurstPresses = int16_t(before.rightUnpaired + before.rightPaired);
    }
}
