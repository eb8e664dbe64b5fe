#include "output_writer.h"

#include "background_write.h"
#include "crc32.h"

namespace {

// Enough that the thread writing them finds the next one waiting when it is
// done with one, and large enough that a write costs few calls.
const int32_t backgroundSlots = 4;
static_assert(backgroundSlots <= backgroundQueueLength, "every buffer handed over has a place in the queue");

}  // namespace

void startOutputWriter(OutputWriter& writer, FILE* stream, uint8_t* memory, int32_t size, bool backgroundAllowed,
                       bool crcKept) {
    writer.stream = stream;
    writer.memory = memory;
    writer.slots = startBackgroundWrites(backgroundAllowed ? stream : nullptr) ? backgroundSlots : 1;
    writer.slot = 0;
    writer.buffer = memory;
    writer.capacity = size / writer.slots;
    writer.pastBoundary = 0;
    writer.held = 0;
    writer.position = 0;
    writer.crcKept = crcKept;
    writer.crc = 0;
}

bool writeHeldOutput(OutputWriter& writer) {
    const int32_t count = writer.held;
    writer.held = 0;
    if (count == 0)
        return true;
    writer.pastBoundary = (writer.pastBoundary + count) % writer.capacity;
    // The buffer was just filled and is still in the cache.
    if (writer.crcKept)
        writer.crc = crc32Update(writer.crc, writer.buffer, count);
    if (writer.slots == 1)
        return static_cast<int32_t>(fwrite(writer.buffer, 1, count, writer.stream)) == count;
    writeInBackground(writer.buffer, count);
    writer.slot = (writer.slot + 1) % writer.slots;
    writer.buffer = writer.memory + writer.slot * writer.capacity;
    // The next buffer is free once the write of its last bytes is over.
    return awaitBackgroundWrites(writer.slots - 1);
}

bool settleOutput(OutputWriter& writer) {
    const bool handedOver = writeHeldOutput(writer);
    return finishBackgroundWrites() && handedOver;
}

bool writeOutputAcross(OutputWriter& writer, const uint8_t* bytes, int32_t count) {
    while (count > 0) {
        const int32_t room = outputRoom(writer);
        const int32_t step = count < room ? count : room;
        memcpy(outputTarget(writer), bytes, step);
        keepOutput(writer, step);
        bytes += step;
        count -= step;
        if (step == room && !writeHeldOutput(writer))
            return false;
    }
    return true;
}
