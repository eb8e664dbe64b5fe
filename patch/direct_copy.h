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

// Whether a copy from `position` of the original to `outputPosition` of the
// output (both counted from where the stream stood when prepared) pays: on
// some systems only copies whose two places lie alike within a page do.
bool directCopyPays(int32_t position, int32_t outputPosition);

// Appends `length` bytes of the original, from `position`, to the output,
// whose stream must hold no buffered bytes. Where the original holds fewer, it copies only as many
// whole blocks of `blockSize` bytes as it holds. Returns the count copied,
// which is also short when the system gives up part way; the caller copies
// the rest itself.
int32_t copyDirectly(int32_t position, int32_t length, int32_t blockSize);
