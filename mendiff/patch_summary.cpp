/*
 * Adds up operations one at a time, by kind and by bytes, and prints the totals as text. Nothing
 * resets them, so each patch needs a fresh object.
 */
#include "patch_summary.h"

#include <inttypes.h>

namespace {
// A position here is also the index into kindNames and operations, so the three must keep the same
// order.
const PatchByte kinds[5] = {EQL, MOD, INS, DEL, BKT};
const char* const kindNames[5] = {"EQL", "MOD", "INS", "DEL", "BKT"};
}  // namespace

void PatchSummary::count(const Operation& operation) {
    for (int kind = 0; kind < 5; ++kind) {
        if (kinds[kind] == operation.opcode)
            ++operations[kind];
    }
    // DEL and BKT only move the original position, so they add to no byte total.
    if (operation.opcode == EQL)
        copied += operation.length;
    if (operation.opcode == MOD)
        replaced += operation.length;
    if (operation.opcode == INS)
        inserted += operation.length;
}

void PatchSummary::print(FILE* stream, int64_t patchBytes) const {
    fprintf(stream, "Copied from the original: %" PRId64 " bytes\n", copied);
    fprintf(stream, "Replaced: %" PRId64 " bytes\n", replaced);
    fprintf(stream, "Inserted: %" PRId64 " bytes\n", inserted);
    fprintf(stream, "Operations:");
    for (int kind = 0; kind < 5; ++kind)
        fprintf(stream, " %s %" PRId64, kindNames[kind], operations[kind]);
    fprintf(stream, "\nPatch: %" PRId64 " bytes\n", patchBytes);
}
