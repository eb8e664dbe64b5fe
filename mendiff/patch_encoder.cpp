/*
 * Appends each operation to a growing buffer: an escape and opcode followed by a length number, or
 * escaped data bytes. The last opcode written is remembered, so successive data operations of the
 * same kind run on without a new switch, while any other operation in between forces one.
 */
#include "patch_encoder.h"

int lengthNumberSize(int32_t value) {
    if (value >= 1 && value <= 252)
        return 1;
    if (value >= 253 && value <= 508)
        return 2;
    if (value >= 0 && value <= 65535)
        return 3;
    return 5;
}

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
    mode_ = opcode;
}

void PatchEncoder::lengthNumber(int32_t value) {
    switch (lengthNumberSize(value)) {
    // One less is stored, so 1 to 252 become 0x00 to 0xFB and stay clear of the markers 0xFC to
    // 0xFE.
    case 1: bytes_.push_back(static_cast<uint8_t>(value - 1)); break;
    case 2:
        bytes_.push_back(0xFC);
        bytes_.push_back(static_cast<uint8_t>(value - 253));
        break;
    case 3:
        // High byte first: 600, which is 0x0258, becomes FD 02 58.
        bytes_.push_back(0xFD);
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
        bytes_.push_back(static_cast<uint8_t>(value));
        break;
    default:
        bytes_.push_back(0xFE);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
        break;
    }
}

// A 0xA7 that ends the run is doubled, since the byte that will follow it is not known here.
void PatchEncoder::data(const uint8_t* bytes, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        uint8_t byte = bytes[i];
        bytes_.push_back(byte);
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
