// The new file, gathered in a buffer of the applier's own: a data byte or a
// short copy costs no call into the stream layer, and the stream gets the
// bytes in large blocks that begin and end on the same boundaries of the new
// file (multiples of the capacity, counted from its first byte), which a
// file system writes faster than blocks that cut its pages.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <string.h>

struct OutputWriter {
    FILE* stream;
    uint8_t* buffer;
    int32_t capacity;
    int32_t lineUp;  // where buffer[0] lies after the last boundary
    int32_t held;    // buffer[0..held) not handed to the stream yet
};

void startOutputWriter(OutputWriter& writer, FILE* stream, uint8_t* buffer, int32_t capacity);

// Hands the held bytes to the stream; false when it takes fewer. The held
// bytes are dropped either way.
bool writeHeldOutput(OutputWriter& writer);

// Counts `count` bytes that reached the stream by another way (a copy by the
// system), with nothing held.
inline void countOutputAround(OutputWriter& writer, int32_t count) {
    writer.lineUp = (writer.lineUp + count % writer.capacity) % writer.capacity;
}

// Room for bytes up to the next boundary, where the buffer goes out.
inline int32_t outputRoom(const OutputWriter& writer) {
    return writer.capacity - writer.lineUp - writer.held;
}

// Where the next bytes go; `count` of them, at most outputRoom, are then
// kept with keepOutput.
inline uint8_t* outputTarget(OutputWriter& writer) {
    return writer.buffer + writer.held;
}

inline void keepOutput(OutputWriter& writer, int32_t count) {
    writer.held += count;
}

// Writes a block that reaches the next boundary: the buffer goes out there,
// and whole buffers' worth from a boundary on go to the stream directly.
// False when the stream takes fewer bytes.
bool writeOutputAcross(OutputWriter& writer, const uint8_t* bytes, int32_t count);

// Writes `count` bytes; false when the stream takes fewer.
inline bool writeOutput(OutputWriter& writer, const uint8_t* bytes, int32_t count) {
    if (count >= outputRoom(writer))
        return writeOutputAcross(writer, bytes, count);
    memcpy(outputTarget(writer), bytes, count);
    keepOutput(writer, count);
    return true;
}
