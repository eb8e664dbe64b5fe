// The steps of a patch, as the search plans them and the encoder writes them.
#pragma once

#include <stdint.h>

#include "patch_format.h"

// One item of a patch. `opcode` is EQL, DEL or BKT with `length` as its
// length number, or MOD or INS with `length` data bytes at `data`.
struct Operation {
    PatchByte opcode;
    int32_t length;
    const uint8_t* data;
};

// Receives the operations of a patch in order.
class OperationSink {
public:
    virtual void put(const Operation& operation) = 0;

protected:
    ~OperationSink() = default;
};
