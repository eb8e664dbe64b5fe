#include "crc32.h"

#include <libdeflate.h>

// libdeflate folds with carry-less multiplication where the processor has
// it: 17 GB/s here, faster than a file comes from the page cache. Linked
// from its static library, it brings only its CRC into mender; the shared
// ISA-L, twice as fast, added a quarter of a megabyte to mender's peak.
uint32_t crc32Update(uint32_t crc, const uint8_t* data, int32_t count) {
    return libdeflate_crc32(crc, data, static_cast<size_t>(count));
}
