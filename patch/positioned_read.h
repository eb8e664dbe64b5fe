// Reading the original at a position of the reader's choosing, in one call,
// is the platform's business: where it has such a call (a file on the host),
// a hop in the original costs no call of its own; elsewhere the reader moves
// the stream and reads it.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Starts a run's reads of `stream` at positions counted from where it stands
// now; false where the platform cannot read it so (a pipe, a stream in
// memory, DOS), and the reader moves the stream instead.
bool startPositionedReads(FILE* stream);

// Reads up to `count` bytes from `from` on into `target`; returns how many
// came, fewer only at the end of the file or after a failure.
int32_t readPositioned(int32_t from, uint8_t* target, int32_t count);
