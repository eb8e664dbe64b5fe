// Reads a patch (format/PATCH_FORMAT.md): bytes, data items and length
// numbers, for the applier, which reads the items themselves.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "patch_format.h"

// The patch, read once from start to end in blocks, so that a byte costs no
// call into the stream layer and a run of data bytes can be decoded in one
// piece.
struct PatchReader {
    FILE* stream;
    uint8_t* buffer;
    int32_t capacity;
    int32_t next;  // buffer[next..end) is not read yet
    int32_t end;
};

void startPatchReader(PatchReader& reader, FILE* stream, uint8_t* buffer, int32_t capacity);

// Refills the buffer; the next byte, or EOF when the patch has ended. A read
// error is no end: it ends the program (code 15), so that a patch that could
// not be read whole is never taken for one that was applied.
int16_t refillPatchReader(PatchReader& reader);

// The next byte of the patch, or EOF.
inline int16_t readPatchByte(PatchReader& reader) {
    if (reader.next == reader.end)
        return refillPatchReader(reader);
    return reader.buffer[reader.next++];
}

// Gives back the byte that readPatchByte has just returned; it is still in
// the buffer, even right after a refill.
inline void unreadPatchByte(PatchReader& reader) {
    --reader.next;
}

// Decodes the data items that begin at the next unread byte (plain bytes,
// lone escapes, ESC ESC) into at most `room` bytes at `target`, and returns
// how many it wrote. Stops before an opcode, before an escape whose second
// byte is not buffered yet, at the end of the buffer and where the next item
// would not fit; what it stops before is left for the item reader.
int32_t decodeData(PatchReader& reader, uint8_t* target, int32_t room);

// Reads a byte that must exist because an item has begun. A patch that ends
// there is cut short: reported, and the program ends.
[[noreturn]] void failCutShort();

inline uint8_t readItemByte(PatchReader& reader) {
    const int16_t byte = readPatchByte(reader);
    if (byte == EOF)
        failCutShort();
    return static_cast<uint8_t>(byte);
}

// Reads the operand of BKT, EQL or DEL. A patch that ends before its first
// byte gives 0; a first byte 0xFF ends the program.
int32_t readLengthNumber(PatchReader& reader);
