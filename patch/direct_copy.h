// Some systems copy a range of one file into another without the bytes
// passing through the program; where the platform or the streams cannot, the
// applier copies through its buffers.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Prepares direct copies from `original` to `output`, which nothing has read
// or written yet; false when they cannot be had for these streams (a pipe, a
// terminal, a device, a stream in memory) or on this platform.
bool startDirectCopies(FILE* original, FILE* output);

// Appends `length` bytes of the original, from `position` (counted from where
// the original stood when prepared), to the output, whose stream must hold no
// buffered bytes. Where the original holds fewer, it copies only as many
// whole blocks of `blockSize` bytes as it holds. Returns the count copied,
// which is also short when the system gives up part way; the caller copies
// the rest itself.
int32_t copyDirectly(int32_t position, int32_t length, int32_t blockSize);
