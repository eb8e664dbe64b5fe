// Turns operations into the bytes of a patch: every length number in its
// shortest form, a mode switch only where the mode changes, and data bytes
// 0xA7 written as ESC ESC or, where a byte without a role after ESC follows,
// as a lone escape that carries both bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "operation.h"

// Bytes that the shortest form of the length number `value` takes: 1 for 1
// to 252, 2 for 253 to 508, 3 for 0 and 509 to 65535, 5 for all others.
int lengthNumberSize(int32_t value);

// True for the bytes that have a role directly after ESC (0xA2 to 0xA7).
inline bool hasRoleAfterEscape(uint8_t byte) {
    return byte >= BKT && byte <= ESC;
}

class PatchEncoder : public OperationSink {
public:
    void put(const Operation& operation) override;

    // The bytes encoded since the last `clear`.
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    void clear() { bytes_.clear(); }

private:
    void opcode(PatchByte opcode);
    void lengthNumber(int32_t value);
    void data(const uint8_t* bytes, int32_t length);

    std::vector<uint8_t> bytes_;
    // The applier starts with no mode, which it keeps as ESC.
    PatchByte mode_ = ESC;
};
