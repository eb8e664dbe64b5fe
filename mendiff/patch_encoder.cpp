/*
 * Appends each operation to one buffer in call order and carries the last opcode between calls, so
 * that neighbouring data of one mode shares a single switch.
 */
#include "patch_encoder.h"

void PatchEncoder::put(const Operation& operation) {
    switch (operation.opcode) {
    case MOD:
    case INS:
        if (mode_ != operation.opcode)
            opcode(operation.opcode);
        data(operation.data, operation.length);
        break;
    default:
        opcode(operation.opcode);
        lengthNumber(operation.length);
        break;
    }
}

void PatchEncoder::opcode(PatchByte opcode) {
    bytes_.push_back(ESC);
    bytes_.push_back(opcode);
    // EQL, DEL and BKT are kept here too, so MOD or INS data after one of them gets its opcode
    // again.
    mode_ = opcode;
}

void PatchEncoder::lengthNumber(int32_t value) {
    uint8_t bytes[longestLengthNumber];
    bytes_.insert(bytes_.end(), bytes, bytes + writeLengthNumber(value, bytes));
}

void PatchEncoder::data(const uint8_t* bytes, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        uint8_t byte = bytes[i];
        bytes_.push_back(byte);
        // An ESC that ends the data is doubled, since no following byte is at hand to pair it
        // with.
        if (byte != ESC)
            continue;
        // ESC and a following byte without a role stand for both bytes; any
        // other 0xA7 is doubled.
        if (i + 1 < length && !hasRoleAfterEscape(bytes[i + 1]))
            bytes_.push_back(bytes[++i]);
        else
            bytes_.push_back(ESC);
    }
}
