// The new file, gathered in buffers of the applier's own: a data byte or a
// short copy costs no call into the stream layer, and the stream gets the
// bytes in large blocks that begin and end on the same boundaries of the new
// file (multiples of the capacity, counted from its first byte), which a
// file system writes faster than blocks that cut its pages. Where the stream
// is written in the background, the applier fills one buffer while the
// system writes the others.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <string.h>

struct OutputWriter {
    FILE* stream;
    uint8_t* memory;  // `slots` buffers of `capacity` bytes, filled in turn
    int32_t slots;
    int32_t slot;
    uint8_t* buffer;  // the one being filled
    int32_t capacity;
    // Bytes of the new file from the last boundary to buffer[0]: not 0 after
    // the held bytes went out before the buffer was full (for a trace line
    // between them).
    int32_t pastBoundary;
    int32_t held;  // buffer[0..held) not handed to the stream yet
    // Counted here rather than asked of the stream: a pipe has no position,
    // and a count keeps every figure inside 32 bits.
    int32_t position;  // bytes of the new file so far, the held ones included
    // Where a check line asks for it: the CRC-32 of the bytes handed to the
    // stream, taken as each buffer goes out.
    bool crcKept;
    uint32_t crc;
};

// Gathers the output in `size` bytes of `memory`: one buffer, or, where the
// caller allows it and the stream can be written in the background, several
// that share it. With `crcKept`, the CRC-32 of the new file is kept.
void startOutputWriter(OutputWriter& writer, FILE* stream, uint8_t* memory, int32_t size, bool backgroundAllowed,
                       bool crcKept);

// Hands the held bytes to the stream; false when it takes fewer, or when an
// earlier write in the background turns out to have taken fewer. The held
// bytes are dropped either way.
bool writeHeldOutput(OutputWriter& writer);

// As writeHeldOutput, and waits until every byte has reached the stream.
bool settleOutput(OutputWriter& writer);

// Room for bytes up to the next boundary, where the buffer goes out.
inline int32_t outputRoom(const OutputWriter& writer) {
    return writer.capacity - writer.pastBoundary - writer.held;
}

// Where the next bytes go; `count` of them, at most outputRoom, are then
// kept with keepOutput.
inline uint8_t* outputTarget(OutputWriter& writer) {
    return writer.buffer + writer.held;
}

inline void keepOutput(OutputWriter& writer, int32_t count) {
    writer.held += count;
    writer.position += count;
}

// Writes a block that reaches the next boundary: the buffer goes out there.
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
