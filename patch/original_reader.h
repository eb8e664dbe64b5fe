// The original file, read through a window of its own: hops that land in the
// bytes already read cost no call, a run of hops costs at most one
// repositioning of the stream, and block copies take their bytes straight
// from the window.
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
    int32_t windowLength;  // bytes held
    int32_t position;      // where the next byte is taken
    int32_t streamAt;      // where the stream stands
};

const int32_t readOverLimit = 1024;

void startOriginalReader(OriginalReader& reader, FILE* stream, uint8_t* window, int32_t capacity);

// Moves the position by `delta`; false when that is refused: a target before
// the start or beyond 32 bits, or a hop that the stream cannot make. A target
// past the end of the file is not refused.
// A hop of a stream that cannot be repositioned, read over.
bool readOverOriginal(OriginalReader& reader, int32_t target);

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

// Bytes held from the position on, without reading.
inline int32_t heldOriginalCount(const OriginalReader& reader) {
    const int32_t windowEnd = reader.windowStart + reader.windowLength;
    if (reader.position < reader.windowStart || reader.position > windowEnd)
        return 0;
    return windowEnd - reader.position;
}

// Reads what holdOriginal needs.
int32_t readMoreOriginal(OriginalReader& reader, int32_t held, int32_t reach);

// Makes at least `wanted` bytes (up to the capacity) held from the position
// on, reading more where they are missing, but nothing beyond `reach` bytes
// from the position (at least `wanted`): the end of a long copy is not read
// past. Returns how many are held, fewer than `wanted` only where the
// original ends (or fails).
inline int32_t holdOriginal(OriginalReader& reader, int32_t wanted, int32_t reach) {
    const int32_t held = heldOriginalCount(reader);
    if (held >= wanted || held == reader.capacity)
        return held;
    return readMoreOriginal(reader, held, reach);
}

// The held bytes from the position on; at least as many as holdOriginal said.
inline const uint8_t* heldOriginalBytes(const OriginalReader& reader) {
    return reader.window + (reader.position - reader.windowStart);
}

// Takes `count` held bytes: the position moves past them.
inline void takeOriginal(OriginalReader& reader, int32_t count) {
    reader.position += count;
}

// Copies up to `count` bytes from the position on to `target`: those held,
// and the rest read straight into `target`, past the window. Returns how
// many came, fewer only where the original ends. The position stays; the
// caller takes what it keeps.
int32_t fetchOriginal(OriginalReader& reader, uint8_t* target, int32_t count);

// Copies up to `count` bytes from the position on to `target` and moves past
// them; returns how many came, fewer only where the original ends.
int32_t readOriginal(OriginalReader& reader, uint8_t* target, int32_t count);
