#include "original_reader.h"

#include <string.h>

void startOriginalReader(OriginalReader& reader, FILE* stream, uint8_t* window, int32_t capacity) {
    reader.stream = stream;
    // Asking for no move at all shows whether the stream can move.
    reader.repositionable = fseek(stream, 0, SEEK_CUR) == 0;
    reader.window = window;
    reader.capacity = capacity;
    reader.windowStart = 0;
    reader.windowLength = 0;
    reader.position = 0;
    reader.streamAt = 0;
}

bool readOverOriginal(OriginalReader& reader, int32_t target) {
    if (target < reader.position || target - reader.position > readOverLimit)
        return false;
    while (reader.position < target) {
        const int32_t held = holdOriginal(reader, 1, reader.capacity);
        if (held == 0)
            return false;
        const int32_t step = target - reader.position;
        takeOriginal(reader, held < step ? held : step);
    }
    return true;
}

namespace {

// Reads up to `count` bytes from `readFrom` on into `target`, moving the
// stream there first; nothing is read from beyond the last 32-bit position.
int32_t readAt(OriginalReader& reader, int32_t readFrom, uint8_t* target, int32_t count) {
    if (readFrom != reader.streamAt) {
        // Only a repositionable stream gets here: the other one never leaves
        // the bytes it has read.
        if (fseek(reader.stream, static_cast<long>(readFrom - reader.streamAt), SEEK_CUR) != 0)
            return 0;
        reader.streamAt = readFrom;
    }
    if (count > INT32_MAX - readFrom)
        count = INT32_MAX - readFrom;
    const int32_t got = static_cast<int32_t>(fread(target, 1, count, reader.stream));
    reader.streamAt = readFrom + got;
    return got;
}

}  // namespace

int32_t readMoreOriginal(OriginalReader& reader, int32_t held, int32_t reach) {
    // Keep what is held at the front, and read the rest behind it.
    if (held > 0 && reader.position != reader.windowStart)
        memmove(reader.window, heldOriginalBytes(reader), held);
    reader.windowStart = reader.position;
    reader.windowLength = held;
    int32_t room = reader.capacity - held;
    if (room > reach - held)
        room = reach - held;
    reader.windowLength += readAt(reader, reader.position + held, reader.window + held, room);
    return reader.windowLength;
}

int32_t fetchOriginal(OriginalReader& reader, uint8_t* target, int32_t count) {
    const int32_t held = heldOriginalCount(reader);
    if (held >= count) {
        memcpy(target, heldOriginalBytes(reader), count);
        return count;
    }
    if (held > 0)
        memcpy(target, heldOriginalBytes(reader), held);
    // The window keeps what it holds: those bytes are still the file's.
    return held + readAt(reader, reader.position + held, target + held, count - held);
}

int32_t readOriginal(OriginalReader& reader, uint8_t* target, int32_t count) {
    int32_t done = 0;
    while (done < count) {
        const int32_t held = holdOriginal(reader, 1, reader.capacity);
        if (held == 0)
            break;
        const int32_t step = count - done < held ? count - done : held;
        memcpy(target + done, heldOriginalBytes(reader), step);
        takeOriginal(reader, step);
        done += step;
    }
    return done;
}
