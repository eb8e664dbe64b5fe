// mender's applier in the caller's own process, for tests and fuzz targets:
// a failure that would end the program returns to the caller instead, with
// the exit code the program would have ended with.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Applies the patch with `traceLevel` (0 to 3), trace lines to `messages`,
// holding the files against the patch's check line where it has one;
// returns 0 when the patch was applied, else the exit code of the failure.
// The output stream is left open and unflushed, as mender leaves it.
int applyInProcess(FILE* original, FILE* patch, FILE* output, int16_t traceLevel, FILE* messages);
