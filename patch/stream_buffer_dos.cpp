#include "stream_buffer.h"

#include <stdint.h>

namespace {

// DOSBox and real DOS both pay per call: 8 KiB per file makes block copies
// several times faster than the runtime's own 512 bytes, and the three of
// them still leave MENDER.COM well inside its 64 KiB segment.
const size_t bufferSize = 8 * 1024;
const int16_t bufferCount = 3;
char buffers[bufferCount][bufferSize];
int16_t buffersGiven = 0;

}  // namespace

void useStreamBuffer(FILE* stream) {
    if (buffersGiven == bufferCount) return;
    setvbuf(stream, buffers[buffersGiven++], _IOFBF, bufferSize);
}
