// Applies a patch in one pass: reads it item by item, copies and skips ranges
// of the original and writes the new file strictly in order.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Trace level 0 to 3 and the stream that receives the trace lines; the
// command line sets both before the patch is applied.
extern int16_t verbosity;
extern FILE* messageStream;

// A run in two steps, as the output is opened between them. Every failure
// ends the program with its own message and exit code.
//
// startPatch reads the patch's first block; where it begins with a check
// line and `checksWanted`, holds the original against it, so that a patch
// for another original, or a damaged line, is refused before an output
// exists. `patchName` names the patch in messages.
void startPatch(FILE* original, FILE* patch, const char* patchName, bool checksWanted);

// Applies the patch begun by startPatch to `output`; returns when the patch
// ends, and, where the check line is held, the new file is the one it names.
void applyPatch(FILE* output);
