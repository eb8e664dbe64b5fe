#include "stream_buffer.h"

#include <stdint.h>

namespace {

// The build chooses the size (STREAM_BUFFER_SIZE): a host program spends
// memory on fewer system calls, a DOS program shares one 64 KiB segment.
const size_t bufferSize = STREAM_BUFFER_SIZE;
// One buffer for each of the three files mender opens.
const int16_t bufferCount = 3;
char buffers[bufferCount][bufferSize];
int16_t buffersGiven = 0;

}  // namespace

void useStreamBuffer(FILE* stream) {
    if (buffersGiven == bufferCount)
        return;
    setvbuf(stream, buffers[buffersGiven++], _IOFBF, bufferSize);
}
