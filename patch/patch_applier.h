// Applies a patch in one pass: reads it item by item, copies and skips ranges
// of the original and writes the new file strictly in order.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Trace level 0 to 3 and the stream that receives the trace lines; the
// command line sets both before the patch is applied.
extern int16_t verbosity;
extern FILE* messageStream;

// Returns when the patch ends; every failure ends the program with its own
// message and exit code.
void applyPatch(FILE* original, FILE* patch, FILE* output);
