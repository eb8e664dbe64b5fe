#include "original_reader.h"

#include <string.h>

#include "file_size.h"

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
    const int64_t size = bytesToEnd(stream);
    reader.end = size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

namespace {

// Bytes in the window from the position on.
int32_t windowAhead(const OriginalReader& reader) {
    const int32_t windowEnd = reader.windowStart + reader.windowLength;
    if (reader.position < reader.windowStart || reader.position > windowEnd)
        return 0;
    return windowEnd - reader.position;
}

const uint8_t* windowAtPosition(const OriginalReader& reader) {
    return reader.window + (reader.position - reader.windowStart);
}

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

// Fills the window from the position on, keeping what it holds of those
// bytes at its front; returns the bytes it then holds from the position.
int32_t refillWindow(OriginalReader& reader) {
    const int32_t kept = windowAhead(reader);
    if (kept > 0 && reader.position != reader.windowStart)
        memmove(reader.window, windowAtPosition(reader), kept);
    reader.windowStart = reader.position;
    reader.windowLength = kept;
    reader.windowLength += readAt(reader, reader.position + kept, reader.window + kept, reader.capacity - kept);
    return reader.windowLength;
}

}  // namespace

bool readOverOriginal(OriginalReader& reader, int32_t target) {
    if (target < reader.position || target - reader.position > readOverLimit)
        return false;
    while (reader.position < target) {
        int32_t ahead = windowAhead(reader);
        if (ahead == 0 && (ahead = refillWindow(reader)) == 0)
            return false;
        const int32_t step = target - reader.position;
        reader.position += ahead < step ? ahead : step;
    }
    return true;
}

int32_t readOriginal(OriginalReader& reader, uint8_t* target, int32_t count) {
    int32_t done = 0;
    while (done < count) {
        int32_t ahead = windowAhead(reader);
        if (ahead == 0 && (ahead = refillWindow(reader)) == 0)
            break;
        const int32_t step = count - done < ahead ? count - done : ahead;
        memcpy(target + done, windowAtPosition(reader), step);
        reader.position += step;
        done += step;
    }
    return done;
}

int32_t readOriginalStraight(OriginalReader& reader, uint8_t* target, int32_t count) {
    int32_t ahead = windowAhead(reader);
    if (ahead > count)
        ahead = count;
    if (ahead > 0)
        memcpy(target, windowAtPosition(reader), ahead);
    // The window keeps what it holds: those bytes are still the file's.
    const int32_t got = ahead + readAt(reader, reader.position + ahead, target + ahead, count - ahead);
    reader.position += got;
    return got;
}
