#include "crc32.h"

namespace {

// Half a byte a step: 64 bytes of table instead of the usual 1024, which
// MENDER.COM's one 64 KiB segment can ill spare, and in DOSBox no slower.
const uint32_t nibbleSteps[16] = {
    0x00000000, 0x1DB71064, 0x3B6E20C8, 0x26D930AC, 0x76DC4190, 0x6B6B51F4, 0x4DB26158, 0x5005713C,
    0xEDB88320, 0xF00F9344, 0xD6D6A3E8, 0xCB61B38C, 0x9B64C2B0, 0x86D3D2D4, 0xA00AE278, 0xBDBDF21C,
};

}  // namespace

uint32_t crc32Update(uint32_t crc, const uint8_t* data, int32_t count) {
    crc = ~crc;
    for (int32_t index = 0; index < count; ++index) {
        crc ^= data[index];
        crc = nibbleSteps[crc & 15] ^ (crc >> 4);
        crc = nibbleSteps[crc & 15] ^ (crc >> 4);
    }
    return ~crc;
}
