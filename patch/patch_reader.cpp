#include "patch_reader.h"

#include "end_program.h"
#include "exit_codes.h"
#include "wide_decode.h"

#include <string.h>

void startPatchReader(PatchReader& reader, FILE* stream, uint8_t* buffer, int32_t capacity) {
    reader.stream = stream;
    reader.buffer = buffer;
    reader.capacity = capacity;
    reader.next = 0;
    reader.end = 0;
}

int16_t refillPatchReader(PatchReader& reader) {
    reader.end = static_cast<int32_t>(fread(reader.buffer, 1, reader.capacity, reader.stream));
    reader.next = 0;
    if (ferror(reader.stream))
        failWith(exitPatchReadFailed, "Error reading patch file.\n");
    if (reader.end == 0)
        return EOF;
    return reader.buffer[reader.next++];
}

namespace {

bool isOpcode(uint8_t byte) {
    return byte >= BKT && byte <= MOD;
}

}  // namespace

// Plain bytes and lone escapes stand for themselves, so the bytes between
// two ESC ESC pairs or opcodes are copied in one piece; the search for the
// next escape is the C library's, after the platform's wide steps.
int32_t decodeData(PatchReader& reader, uint8_t* target, int32_t room) {
    const uint8_t* const end = reader.buffer + reader.end;
    const DecodedSpan wide = decodeDataWide(reader.buffer + reader.next, end, target, room);
    const uint8_t* piece = reader.buffer + reader.next + wide.consumed;  // bytes that stand for themselves begin here
    const uint8_t* scan = piece;                                         // an item begins here
    int32_t written = wide.written;
    for (;;) {
        const int32_t pieceRoom = room - written;
        const int32_t searchLength = static_cast<int32_t>(end - scan);
        const int32_t searchRoom = pieceRoom - static_cast<int32_t>(scan - piece);
        const int32_t limit = searchLength < searchRoom ? searchLength : searchRoom;
        const uint8_t* escape = static_cast<const uint8_t*>(memchr(scan, ESC, limit));
        if (escape == nullptr) {
            scan += limit;
            break;
        }
        scan = escape;
        if (escape + 1 == end || isOpcode(escape[1]))
            break;
        if (escape[1] == ESC) {
            // The pair stands for one byte: the piece ends with the first.
            const int32_t length = static_cast<int32_t>(escape + 1 - piece);
            memcpy(target + written, piece, length);
            written += length;
            piece = scan = escape + 2;
        } else if (escape + 2 - piece <= pieceRoom) {
            scan = escape + 2;
        } else {
            break;
        }
    }
    const int32_t length = static_cast<int32_t>(scan - piece);
    memcpy(target + written, piece, length);
    reader.next = static_cast<int32_t>(scan - reader.buffer);
    return written + length;
}

void failCutShort() {
    failWith(exitPatchTruncated, "Unexpected end of patch file.\n");
}

int32_t readLengthNumber(PatchReader& reader) {
    // The end of the patch reads as -1 and so gives the length 0.
    const int16_t first = readPatchByte(reader);
    if (first <= lengthInOneByte)
        return first + 1;
    if (first == lengthAbove252)
        return 253 + readItemByte(reader);
    if (first == lengthIn16Bits) {
        const int32_t high = readItemByte(reader);
        return high * 256 + readItemByte(reader);
    }
    if (first == lengthIn32Bits) {
        uint32_t value = 0;
        for (int16_t i = 0; i < 4; ++i)
            value = (value << 8) | readItemByte(reader);
        return static_cast<int32_t>(value);
    }
    failWith(exitLengthTooWide, "64-bit length numbers not supported!\n");
}
