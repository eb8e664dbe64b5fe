// The original file, read through a window of its own: hops that land in the
// bytes already read cost no call, a run of hops costs at most one
// repositioning of the stream, and short copies take their bytes from the
// window. Long copies read past it, straight into their target.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Positions count from where the stream stood at the start and stay inside
// 32 bits.
struct OriginalReader {
    FILE* stream;
    // A stream that cannot be repositioned (a pipe) only moves forwards, by
    // reading over at most `readOverLimit` bytes; every other hop is refused,
    // as the stream itself refuses it.
    bool repositionable;
    uint8_t* window;
    int32_t capacity;
    int32_t windowStart;   // position of window[0]
    int32_t windowLength;  // bytes in the window
    int32_t position;      // where the next byte is taken
    int32_t streamAt;      // where the stream stands
    int32_t end;           // where the original ends, where the platform can tell at the start; else -1
};

const int32_t readOverLimit = 1024;

void startOriginalReader(OriginalReader& reader, FILE* stream, uint8_t* window, int32_t capacity);

// Reads over the bytes up to `target`, for a stream that cannot be
// repositioned; false when that is more than readOverLimit bytes, backwards,
// or past the end.
bool readOverOriginal(OriginalReader& reader, int32_t target);

// Moves the position by `delta`; false when that is refused: a target before
// the start or beyond 32 bits, or a hop that the stream cannot make. A target
// past the end of the file is not refused.
inline bool moveOriginal(OriginalReader& reader, int32_t delta) {
    int32_t target;
    if (__builtin_add_overflow(reader.position, delta, &target) || target < 0)
        return false;
    if (delta == 0)
        return true;
    if (!reader.repositionable)
        return readOverOriginal(reader, target);
    // The stream itself is moved only when bytes are read there.
    reader.position = target;
    return true;
}

// Bytes from the position to the end of the original, 0 past it; -1 where
// the end is not known.
inline int32_t originalBytesLeft(const OriginalReader& reader) {
    if (reader.end < 0)
        return -1;
    return reader.position < reader.end ? reader.end - reader.position : 0;
}

// Copies up to `count` bytes from the position on to `target` through the
// window, which reads as much as it holds where it must read: the copies and
// hops that follow are likely to need those bytes. Moves past what came and
// returns how many, fewer only where the original ends (or fails).
int32_t readOriginal(OriginalReader& reader, uint8_t* target, int32_t count);

// The same for a long copy: what the window holds from the position on, and
// the rest read straight into `target`, no further than `count`.
int32_t readOriginalStraight(OriginalReader& reader, uint8_t* target, int32_t count);
