// The applier's trace lines on messageStream, at the levels the applier
// chooses. Their forms are a fixed interface: scripts read them.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "output_writer.h"

// The two positions, then `text` as it stands.
void traceLine(OutputWriter& output, int32_t originalPosition, int32_t outputPosition, const char* text);

// An operation, or a block of a copy, with its length.
void traceOperation(OutputWriter& output, int32_t originalPosition, const char* name, int32_t length);

// A data byte of `modeName` mode, or the 0xA7 of a lone escape.
void traceDataByte(OutputWriter& output, int32_t originalPosition, int32_t outputPosition, const char* modeName,
                   uint8_t byte, bool loneEscape);

// The EOF line has no line end: a text that follows it on the same stream
// begins with one, so that it stands on a line of its own.
void endEofLine(FILE* stream);
