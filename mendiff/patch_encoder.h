// Turns operations into the bytes of a patch: every length number in its
// shortest form, a mode switch only where the mode changes, and data bytes
// 0xA7 written as ESC ESC or, where a byte without a role after ESC follows,
// as a lone escape that carries both bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "operation.h"
#include "patch_format.h"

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
