#include "crc32.h"

#include <isa-l/crc.h>

// ISA-L folds with carry-less multiplication, 64 bytes a step where the
// processor has the wide form: on this project's machines several times the
// speed of zlib's and libdeflate's CRC, and faster than a file is read.
uint32_t crc32Update(uint32_t crc, const uint8_t* data, int32_t count) {
    return crc32_gzip_refl(crc, data, static_cast<uint64_t>(count));
}
