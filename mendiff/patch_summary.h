// What a patch does, counted from its operations, for the -v summary.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "operation.h"

struct PatchSummary {
    int64_t copied = 0;          // bytes of the original copied (EQL)
    int64_t replaced = 0;        // data bytes in place of original bytes (MOD)
    int64_t inserted = 0;        // data bytes inserted (INS)
    int64_t operations[5] = {};  // by kind: EQL, MOD, INS, DEL, BKT

    void count(const Operation& operation);
    void print(FILE* stream, int64_t patchBytes) const;
};
