// Writing a buffer into a file costs the system about as long as decoding the
// next one costs the applier: where the platform has threads and more than
// one processor, a thread of its own writes the output's full buffers, in the
// order given, while the applier fills the next.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Starts a run's writes to `stream` (null: none in this run) in the
// background, as new whatever an earlier run left (a failure included);
// false where they cannot be had (no threads, one processor) or do not pay
// (anything but a regular file, whose writes are copies into memory rather
// than waits for a device or a reader).
bool startBackgroundWrites(FILE* stream);

const int32_t backgroundQueueLength = 8;

// Queues a write of `count` bytes, which must stay as they are until the
// write is over (see awaitBackgroundWrites). Fewer than
// backgroundQueueLength writes may be under way when it is called. Once a
// write has failed, the later ones are dropped, so the stream ends where the
// failure left it.
void writeInBackground(const uint8_t* bytes, int32_t count);

// Waits until at most `underWay` writes are queued or being made; false from
// the moment a write has failed (the stream took fewer bytes than it was
// given).
bool awaitBackgroundWrites(int32_t underWay);

inline bool finishBackgroundWrites() {
    return awaitBackgroundWrites(0);
}
