// CRCSPEED.COM: MENDER.COM's CRC-32 over a 16 KiB buffer in memory, as many
// times as the argument says, for crc_dosbox_bench. Prints the CRC of all
// those bytes, so that the benchmark knows every pass was made.
#include <stdint.h>
#include <stdio.h>

#include "crc32.h"

namespace {

uint8_t buffer[16384];

}  // namespace

int main(int argc, char** argv) {
    long asked = 0;
    if (argc > 1)
        sscanf(argv[1], "%ld", &asked);
    const int32_t passes = static_cast<int32_t>(asked);
    for (int32_t index = 0; index < static_cast<int32_t>(sizeof buffer); ++index)
        buffer[index] = static_cast<uint8_t>(index * 31 % 251);
    uint32_t crc = 0;
    for (int32_t pass = 0; pass < passes; ++pass)
        crc = crc32Update(crc, buffer, sizeof buffer);
    printf("%08lx\n", static_cast<unsigned long>(crc));
    return 0;
}
