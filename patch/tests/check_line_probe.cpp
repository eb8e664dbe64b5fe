// CHKLINE.COM: MENDER.COM's build of the check line's reader and of the
// CRC-32, for the DOSBox test. For each record of CASES.BIN (a length of 32
// bits, least significant byte first, then the bytes) it prints one line:
// the record's CRC-32 whole and fed in three pieces, what the reader found
// and the sizes and CRCs it read.
#include <stdint.h>
#include <stdio.h>

#include "check_line.h"
#include "crc32.h"

namespace {

uint8_t record[16384];

}  // namespace

int main() {
    FILE* cases = fopen("CASES.BIN", "rb");
    if (cases == nullptr) {
        fputs("CASES.BIN not opened\n", stderr);
        return 1;
    }
    uint8_t header[4];
    while (fread(header, 1, sizeof header, cases) == sizeof header) {
        const uint32_t length = header[0] | header[1] << 8 | static_cast<uint32_t>(header[2]) << 16 |
                                static_cast<uint32_t>(header[3]) << 24;
        if (length > sizeof record || fread(record, 1, length, cases) != length) {
            fputs("record too long or cut short\n", stderr);
            return 1;
        }
        const int32_t count = static_cast<int32_t>(length);
        const int32_t third = count / 3;
        uint32_t pieces = crc32Update(0, record, third);
        pieces = crc32Update(pieces, record + third, third);
        pieces = crc32Update(pieces, record + 2 * third, count - 2 * third);
        CheckLine check = {0, 0, 0, 0};
        const CheckLineFound found = readCheckLine(record, count, check);
        printf("%08lx %08lx %d %ld:%08lx %ld:%08lx\n", static_cast<unsigned long>(crc32Update(0, record, count)),
               static_cast<unsigned long>(pieces), static_cast<int>(found), static_cast<long>(check.originalSize),
               static_cast<unsigned long>(check.originalCrc), static_cast<long>(check.newSize),
               static_cast<unsigned long>(check.newCrc));
    }
    fclose(cases);
    return 0;
}
