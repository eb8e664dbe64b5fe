// The bytes of a patch that have a role, and the forms of its length numbers
// (PATCH_FORMAT.md beside this file). mender reads them (patch_reader.h);
// mendiff and the tests' patch writer write them with the helpers here.
#pragma once

#include <stdint.h>

// Bytes with a role; 0xA2 to 0xA6 have it only directly after ESC.
enum PatchByte : uint8_t {
    BKT = 0xA2,  // move the original position back by a length
    EQL = 0xA3,  // copy a length of the original
    DEL = 0xA4,  // skip a length of the original
    INS = 0xA5,  // data bytes are inserted
    MOD = 0xA6,  // data bytes replace original bytes
    ESC = 0xA7,  // opens an opcode; ESC ESC is the data byte 0xA7
};

// The bytes that mean something other than themselves directly after ESC:
// the opcodes and ESC.
inline bool hasRoleAfterEscape(uint8_t byte) {
    return byte >= BKT && byte <= ESC;
}

// The first byte of a length number tells its form: up to lengthInOneByte
// it is the value less 1; the others are followed by 1, 2 or 4 bytes, most
// significant first.
enum LengthForm : uint8_t {
    lengthInOneByte = 0xFB,  // 1 to 252
    lengthAbove252 = 0xFC,   // one byte b: 253 + b, 253 to 508
    lengthIn16Bits = 0xFD,   // 0 to 65535
    lengthIn32Bits = 0xFE,   // any signed 32-bit value
    lengthIn64Bits = 0xFF,   // refused
};

const int32_t longestLengthNumber = 5;

// Bytes that the shortest form of `value` takes: 1 for 1 to 252, 2 for 253
// to 508, 3 for 0 and 509 to 65535, 5 for all others.
inline int32_t lengthNumberSize(int32_t value) {
    if (value >= 1 && value <= 252)
        return 1;
    if (value >= 253 && value <= 508)
        return 2;
    if (value >= 0 && value <= 65535)
        return 3;
    return 5;
}

// Writes `value` in its shortest form into `bytes` (longestLengthNumber of
// room) and returns how many bytes it took.
inline int32_t writeLengthNumber(int32_t value, uint8_t* bytes) {
    const int32_t size = lengthNumberSize(value);
    const uint32_t bits = static_cast<uint32_t>(value);
    switch (size) {
    case 1: bytes[0] = static_cast<uint8_t>(value - 1); break;
    case 2:
        bytes[0] = lengthAbove252;
        bytes[1] = static_cast<uint8_t>(value - 253);
        break;
    case 3:
        bytes[0] = lengthIn16Bits;
        bytes[1] = static_cast<uint8_t>(bits >> 8);
        bytes[2] = static_cast<uint8_t>(bits);
        break;
    default:
        bytes[0] = lengthIn32Bits;
        for (int32_t i = 1; i < 5; ++i)
            bytes[i] = static_cast<uint8_t>(bits >> (32 - 8 * i));
        break;
    }
    return size;
}
