// How many bytes a stream holds from where it stands is the platform's
// question, and only a regular file answers it cheaply and for good.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Bytes from the stream's position to the end of the regular file behind it;
// -1 for every other stream (a pipe, a terminal, a device, memory) and where
// the platform does not ask.
int64_t bytesToEnd(FILE* stream);
