// CRC-32 as zlib and Ethernet have it (reflected polynomial 0xEDB88320, the
// register starting and ending inverted), so that any common tool can check
// a figure. Each build has its own: the host's runs at memory speed, the
// DOS program's is small.
#pragma once

#include <stdint.h>

// The CRC of the bytes that gave `crc` (0 for none) followed by the `count`
// bytes at `data`.
uint32_t crc32Update(uint32_t crc, const uint8_t* data, int32_t count);
