// The byte syntax of a patch: data bytes, escaped opcodes and length numbers.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Bytes with a role; 0xA2 to 0xA6 have it only directly after ESC.
enum PatchByte : uint8_t {
    BKT = 0xA2,  // move the original position back by a length
    EQL = 0xA3,  // copy a length of the original
    DEL = 0xA4,  // skip a length of the original
    INS = 0xA5,  // data bytes are inserted
    MOD = 0xA6,  // data bytes replace original bytes
    ESC = 0xA7,  // opens an opcode; ESC ESC is the data byte 0xA7
};

// The patch, read once from start to end in blocks, so that a byte costs no
// call into the stream layer and a run of data bytes can be written in one
// piece. A read error counts as the end of the patch.
struct PatchReader {
    static const int16_t bufferSize = 2048;
    FILE* stream;
    int16_t next;
    int16_t end;
    uint8_t buffer[bufferSize];
};

void startPatchReader(PatchReader& reader, FILE* stream);

// Refills the buffer; the next byte, or EOF when the patch has ended.
int16_t refillPatchReader(PatchReader& reader);

// The next byte of the patch, or EOF.
inline int16_t readPatchByte(PatchReader& reader) {
    if (reader.next == reader.end)
        return refillPatchReader(reader);
    return reader.buffer[reader.next++];
}

// The data bytes that the buffered items from the byte just read onwards
// stand for: that byte (which is not ESC), the plain bytes, ESC ESC pairs and
// lone escapes after it, up to the next opcode or the end of the buffer.
// Decoded in place: the data never takes more room than its items.
struct DataRun {
    const uint8_t* bytes;
    int16_t length;
};
DataRun takeDataRun(PatchReader& reader);

// Reads a byte that must exist because an item has begun. A patch that ends
// there is cut short: reported, and the program ends.
uint8_t readItemByte(PatchReader& reader);

// Reads the operand of BKT, EQL or DEL. A patch that ends before its first
// byte gives 0; a first byte 0xFF ends the program.
int32_t readLengthNumber(PatchReader& reader);
