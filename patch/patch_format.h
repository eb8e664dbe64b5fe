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

// Reads a byte that must exist because an item has begun. A patch that ends
// there is cut short: reported, and the program ends.
uint8_t readItemByte(FILE* patch);

// Reads the operand of BKT, EQL or DEL. A patch that ends before its first
// byte gives 0; a first byte 0xFF ends the program.
int32_t readLengthNumber(FILE* patch);
