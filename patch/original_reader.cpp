#include "original_reader.h"

#include <string.h>

#include "file_size.h"
#include "positioned_read.h"

void startOriginalReader(OriginalReader& reader, FILE* stream, uint8_t* memory, OriginalWindow* windows,
                         const OriginalWindowSizes& sizes) {
    reader.stream = stream;
    // Asking for no move at all shows whether the stream can move.
    reader.repositionable = fseek(stream, 0, SEEK_CUR) == 0;
    reader.positioned = reader.repositionable && startPositionedReads(stream);
    reader.windows = windows;
    reader.windowCount = static_cast<int16_t>(1 + sizes.sideCount);
    for (int16_t index = 0; index < reader.windowCount; ++index) {
        OriginalWindow& window = windows[index];
        window.bytes = memory;
        window.capacity = index == 0 ? sizes.stream : sizes.side;
        window.start = 0;
        window.length = 0;
        window.lastUse = 0;
        memory += window.capacity;
    }
    reader.capacity = sizes.stream;
    reader.hopRead = sizes.hopRead;
    reader.clock = 0;
    reader.position = 0;
    reader.streamAt = 0;
    const int64_t size = bytesToEnd(stream);
    reader.end = size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

namespace {

// A read after a hop starts this much before the position: real patches
// often hop back a little after a copy from far away.
const int32_t hopBackRoom = 256;

int32_t windowEnd(const OriginalWindow& window) {
    return window.start + window.length;
}

OriginalWindow* windowHolding(OriginalReader& reader) {
    for (int16_t index = 0; index < reader.windowCount; ++index) {
        OriginalWindow& window = reader.windows[index];
        if (reader.position >= window.start && reader.position - window.start < window.length)
            return &window;
    }
    return nullptr;
}

// The window where reading goes on: the one that ends nearest before the
// position, at most readOverLimit bytes before it; null where none does.
OriginalWindow* windowGoingOn(OriginalReader& reader) {
    OriginalWindow* goingOn = nullptr;
    for (int16_t index = 0; index < reader.windowCount; ++index) {
        OriginalWindow& window = reader.windows[index];
        const int32_t end = windowEnd(window);
        if (window.length > 0 && end <= reader.position && reader.position - end <= readOverLimit &&
            (goingOn == nullptr || end > windowEnd(*goingOn)))
            goingOn = &window;
    }
    return goingOn;
}

// The side window used longest ago; the stream window where there is none.
OriginalWindow& oldestSideWindow(OriginalReader& reader) {
    OriginalWindow* oldest = &reader.windows[reader.windowCount - 1];
    for (int16_t index = 1; index < reader.windowCount; ++index) {
        OriginalWindow& window = reader.windows[index];
        if (reader.clock - window.lastUse > reader.clock - oldest->lastUse)
            oldest = &window;
    }
    return *oldest;
}

// Reads up to `count` bytes from `readFrom` on into `target`, moving the
// stream there first where the platform does not read at positions; nothing
// is read from beyond the last 32-bit position.
int32_t readAt(OriginalReader& reader, int32_t readFrom, uint8_t* target, int32_t count) {
    if (count > INT32_MAX - readFrom)
        count = INT32_MAX - readFrom;
    if (reader.positioned)
        return readPositioned(readFrom, target, count);
    if (readFrom != reader.streamAt) {
        // A stream that cannot be repositioned refuses this, and the read
        // comes back empty: it only gets here past its end.
        if (fseek(reader.stream, static_cast<long>(readFrom - reader.streamAt), SEEK_CUR) != 0)
            return 0;
        reader.streamAt = readFrom;
    }
    const int32_t got = static_cast<int32_t>(fread(target, 1, count, reader.stream));
    reader.streamAt = readFrom + got;
    return got;
}

// The window that holds the position, filled there for a copy that needs
// `need` more bytes where none does; null where the original gives nothing
// there (its end, or a failure).
OriginalWindow* windowAtPosition(OriginalReader& reader, int32_t need) {
    OriginalWindow* held = windowHolding(reader);
    if (held != nullptr)
        return held;
    const OriginalWindow* goingOn = windowGoingOn(reader);
    OriginalWindow& window = goingOn != nullptr ? reader.windows[0] : oldestSideWindow(reader);
    // A pipe reads on from where it stands, which is the position here.
    int32_t before = reader.position < hopBackRoom ? reader.position : hopBackRoom;
    if (!reader.repositionable)
        before = 0;
    const int32_t from = goingOn != nullptr ? windowEnd(*goingOn) : reader.position - before;
    int32_t ask = goingOn != nullptr ? 2 * goingOn->length : reader.hopRead;
    const int32_t wanted = (need < window.capacity ? need : window.capacity) + (reader.position - from);
    if (ask < wanted)
        ask = wanted;
    if (ask > window.capacity)
        ask = window.capacity;
    window.start = from;
    window.length = readAt(reader, from, window.bytes, ask);
    return reader.position - from < window.length ? &window : nullptr;
}

}  // namespace

bool readOverOriginal(OriginalReader& reader, int32_t target) {
    if (target < reader.position || target - reader.position > readOverLimit)
        return false;
    while (reader.position < target) {
        const OriginalWindow* window = windowAtPosition(reader, target - reader.position);
        if (window == nullptr)
            return false;
        const int32_t ahead = windowEnd(*window) - reader.position;
        const int32_t step = target - reader.position;
        reader.position += ahead < step ? ahead : step;
    }
    return true;
}

int32_t readOriginal(OriginalReader& reader, uint8_t* target, int32_t count) {
    int32_t done = 0;
    while (done < count) {
        OriginalWindow* window = windowAtPosition(reader, count - done);
        if (window == nullptr)
            break;
        window->lastUse = ++reader.clock;
        const int32_t ahead = windowEnd(*window) - reader.position;
        const int32_t step = count - done < ahead ? count - done : ahead;
        memcpy(target + done, window->bytes + (reader.position - window->start), step);
        reader.position += step;
        done += step;
    }
    return done;
}

int32_t readOriginalStraight(OriginalReader& reader, uint8_t* target, int32_t count) {
    int32_t ahead = 0;
    const OriginalWindow* window = windowHolding(reader);
    if (window != nullptr) {
        ahead = windowEnd(*window) - reader.position;
        if (ahead > count)
            ahead = count;
        memcpy(target, window->bytes + (reader.position - window->start), ahead);
    }
    // The windows keep what they hold: those bytes are still the file's.
    const int32_t got = ahead + readAt(reader, reader.position + ahead, target + ahead, count - ahead);
    reader.position += got;
    return got;
}
