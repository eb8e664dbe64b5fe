#include "stream_buffer.h"

#include <stdint.h>

namespace {

// Big enough that reads and writes go to the system in large pieces and most
// hops of the original land inside the buffer; one for each of the three
// files mender opens.
const size_t bufferSize = 256 * 1024;
const int16_t bufferCount = 3;
char buffers[bufferCount][bufferSize];
int16_t buffersGiven = 0;

}  // namespace

void useStreamBuffer(FILE* stream) {
    if (buffersGiven == bufferCount) return;
    setvbuf(stream, buffers[buffersGiven++], _IOFBF, bufferSize);
}
