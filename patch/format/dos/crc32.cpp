#include "crc32.h"

namespace {

// A byte a step, through the 1 KiB table that the compiler works out: in
// DOSBox with a fixed emulated speed 8 instructions a byte against 16 with
// half a byte a step (a 64-byte table), which made a checked apply of 16 MiB
// take 3.5 s where this takes 2.3 (0.6 unchecked). MENDER.COM pays for the
// table with 1 KiB of its patch buffer.
struct ByteSteps {
    uint32_t steps[256];
    constexpr ByteSteps() : steps() {
        for (uint32_t byte = 0; byte < 256; ++byte) {
            uint32_t crc = byte;
            for (int16_t bit = 0; bit < 8; ++bit)
                crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
            steps[byte] = crc;
        }
    }
};

constexpr ByteSteps byteSteps;

}  // namespace

uint32_t crc32Update(uint32_t crc, const uint8_t* data, int32_t count) {
    crc = ~crc;
    for (const uint8_t* const end = data + count; data != end; ++data)
        crc = byteSteps.steps[(crc ^ *data) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
