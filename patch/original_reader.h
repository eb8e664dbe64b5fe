// The original file, read through windows of its own, each a run of the
// file's bytes: hops that land in one of them cost no call. Copies that
// follow one another read through the stream window, each read that goes on
// where a window ends (or a little before the position: the bytes between
// are read over) asking for twice what that window got, up to the stream
// window's capacity. A copy from far away reads into the side window used
// longest ago, asking for what the copy needs and at least `hopRead` bytes,
// from a little before the position on: it costs one short read, and the way
// back costs none, the stream window being left alone; a place that copies
// come back to stays in a side window. Long copies read past the windows,
// straight into their target.
#pragma once

#include <stdint.h>
#include <stdio.h>

struct OriginalWindow {
    uint8_t* bytes;    // room for `capacity` bytes
    int32_t capacity;
    int32_t start;     // position of bytes[0]
    int32_t length;    // bytes it holds
    uint32_t lastUse;  // the reader's clock when a copy last took bytes from it
};

// Positions count from where the stream stood at the start and stay inside
// 32 bits.
struct OriginalReader {
    FILE* stream;
    // A stream that cannot be repositioned (a pipe) only moves forwards, by
    // reading over at most `readOverLimit` bytes; every other hop is refused,
    // as the stream itself refuses it.
    bool repositionable;
    bool positioned;  // read at positions in one call (positioned_read.h)
    OriginalWindow* windows;  // the stream window, then the side windows
    int16_t windowCount;
    int32_t capacity;  // of the stream window; a copy this long reads past the windows
    int32_t hopRead;
    uint32_t clock;
    int32_t position;  // where the next byte is taken
    int32_t streamAt;  // where the stream stands, where it is moved to read
    int32_t end;       // where the original ends, where the platform can tell at the start; else -1
};

const int32_t readOverLimit = 1024;

// How the build lays out the windows: the stream window, more than
// readOverLimit bytes, and `sideCount` side windows (none: the stream window
// serves every copy), more than hopRead bytes.
struct OriginalWindowSizes {
    int32_t stream;
    int16_t sideCount;
    int32_t side;
    int32_t hopRead;
};

// Reads `stream` through the windows, which share `memory`; `windows` has
// room for 1 + sideCount of them.
void startOriginalReader(OriginalReader& reader, FILE* stream, uint8_t* memory, OriginalWindow* windows,
                         const OriginalWindowSizes& sizes);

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
// windows. Moves past what came and returns how many, fewer only where the
// original ends (or fails).
int32_t readOriginal(OriginalReader& reader, uint8_t* target, int32_t count);

// The same for a long copy: what a window holds from the position on, and
// the rest read straight into `target`, no further than `count`.
int32_t readOriginalStraight(OriginalReader& reader, uint8_t* target, int32_t count);
