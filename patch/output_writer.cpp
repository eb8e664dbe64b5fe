#include "output_writer.h"

void startOutputWriter(OutputWriter& writer, FILE* stream, uint8_t* buffer, int32_t capacity) {
    writer.stream = stream;
    writer.buffer = buffer;
    writer.capacity = capacity;
    writer.lineUp = 0;
    writer.held = 0;
}

namespace {

bool toStream(OutputWriter& writer, const uint8_t* bytes, int32_t count) {
    writer.lineUp = (writer.lineUp + count) % writer.capacity;
    return static_cast<int32_t>(fwrite(bytes, 1, count, writer.stream)) == count;
}

}  // namespace

bool writeHeldOutput(OutputWriter& writer) {
    const int32_t count = writer.held;
    writer.held = 0;
    return count == 0 || toStream(writer, writer.buffer, count);
}

bool writeOutputAcross(OutputWriter& writer, const uint8_t* bytes, int32_t count) {
    while (count > 0) {
        if (writer.held == 0 && writer.lineUp == 0 && count >= writer.capacity) {
            const int32_t whole = count - count % writer.capacity;
            if (!toStream(writer, bytes, whole))
                return false;
            bytes += whole;
            count -= whole;
            continue;
        }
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
