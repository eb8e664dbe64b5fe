// From the copies that the search found to the operations of the patch: how
// each run of new bytes between two copies is written (replaced bytes, which
// move the original position, or inserted ones, which do not) and how the
// position gets to the next copy's source.
#pragma once

#include <stdint.h>

#include <vector>

#include "operation.h"

// A piece of the new file, at `target`, copied from the original at `source`.
struct Copy {
    int32_t target;
    int32_t source;
    int32_t length;
};

// A file in memory.
struct Bytes {
    const uint8_t* data;
    int32_t size;
};

// Patch bytes beyond the data bytes and their one mode switch that it takes
// to write `literal` new bytes and then stand `shift` bytes after the
// original position where they began (a negative shift: before it).
//  - no shift, or a shift of exactly `literal`: nothing (inserted or
//    replaced bytes);
//  - a shift between: 2, for a second mode switch (inserted, then replaced);
//  - otherwise a DEL or BKT with its length number.
int positioningCost(int64_t literal, int64_t shift);

// Writes the operations that make `changed` from the original, given the
// copies in the order of their targets, not overlapping. Every byte outside
// them is data.
void planOperations(Bytes changed, const std::vector<Copy>& copies, OperationSink& sink);
