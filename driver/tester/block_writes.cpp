/*
 * Writes chosen byte runs of a ControlBlock into the far block at the same offsets. Each public
 * function walks its own table and hands the runs to writeRun. Bytes outside that table's runs
 * stay untouched.
 */
#include "block_writes.h"

#include <stddef.h>
#include <string.h>

namespace {

// A run of consecutive fields, from the first one's offset to the end of the
// last one.
struct FieldRun {
    uint8_t offset;
    uint8_t size;
};

// Takes in everything declared between first and last, so the order of ControlBlock's fields
// decides what gets written.
#define FIELDS(first, last) \
    FieldRun{offsetof(ControlBlock, first), offsetof(ControlBlock, last) + sizeof ControlBlock::last - offsetof(ControlBlock, first)}

const FieldRun settingsFields[] = {
    FIELDS(alwaysRun, alwaysRun),
    FIELDS(flightWheel, weaponsWheel),
    FIELDS(sensitivity, sensitivity),
    FIELDS(doomMode, testMode),
};
const FieldRun privateFields[] = {
    FIELDS(middleHoldCounter, burstTic),
    FIELDS(initialised, initialised),
    FIELDS(lookTarget, weaponIndex),
};
#undef FIELDS

void writeRun(FarPointer block, const ControlBlock& copy, FieldRun run) {
    copyToFar(FarPointer{uint16_t(block.offset + run.offset), block.segment},
              reinterpret_cast<const uint8_t*>(&copy) + run.offset, run.size);
}

}  // namespace

void writeSettingsFields(FarPointer block, const ControlBlock& copy) {
    for (const FieldRun& run : settingsFields)
        writeRun(block, copy, run);
}

void restartDriver(FarPointer block, ControlBlock& copy) {
    for (const FieldRun& run : privateFields) {
        // Cleared before writeRun, which takes its bytes from the copy.
        memset(reinterpret_cast<uint8_t*>(&copy) + run.offset, 0, run.size);
        writeRun(block, copy, run);
    }
}
