// How an EQL copies a range of the original to the output. The copy block by
// block through a buffer of 1024 bytes is the reference, and the trace shows
// it; every other way gives the same bytes and ends the same way.
#pragma once

#include <stdint.h>

#include "original_reader.h"
#include "output_writer.h"

// Appends `length` bytes of the original from its position to the output
// and moves past them; nothing for a length of 0 or less. Where the original
// ends first, or the output would pass the last 32-bit position, the whole
// blocks before that point are written and the program ends (codes 8 and 9).
void copyFromOriginal(OriginalReader& original, OutputWriter& output, int32_t length);
