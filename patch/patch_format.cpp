#include "patch_format.h"

#include "end_program.h"
#include "exit_codes.h"

uint8_t readItemByte(FILE* patch) {
    int16_t byte = static_cast<int16_t>(getc(patch));
    if (byte == EOF) failWith(exitPatchTruncated, "Unexpected end of patch file.\n");
    return static_cast<uint8_t>(byte);
}

int32_t readLengthNumber(FILE* patch) {
    // The end of the patch reads as -1 and so gives the length 0.
    int16_t first = static_cast<int16_t>(getc(patch));
    if (first <= 251) return first + 1;
    if (first == 252) return 253 + readItemByte(patch);
    if (first == 253) {
        int32_t high = readItemByte(patch);
        return high * 256 + readItemByte(patch);
    }
    if (first == 254) {
        uint32_t value = 0;
        for (int16_t i = 0; i < 4; ++i) value = (value << 8) | readItemByte(patch);
        return static_cast<int32_t>(value);
    }
    failWith(exitLengthTooWide, "64-bit length numbers not supported!\n");
}
