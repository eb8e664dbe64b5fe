#include "crc32.h"

#include <immintrin.h>
#include <isa-l/crc.h>

namespace {

// ISA-L's widest CRC leaves the upper halves of the vector registers in use,
// and until they are cleared every SSE instruction after it runs far slower:
// the applier's decoding of new data then took half as long again, and a
// checked apply twice as long as an unchecked one.
__attribute__((target("avx"))) void clearUpperHalves() {
    _mm256_zeroupper();
}

// Asked once, before main: a guarded local static would make mender load
// the C++ runtime library, which is about a megabyte more of its peak memory.
const bool upperHalvesExist = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));

}  // namespace

// ISA-L folds with carry-less multiplication, 64 bytes a step where the
// processor has the wide form: on this project's machines several times the
// speed of zlib's and libdeflate's CRC, and faster than a file is read.
uint32_t crc32Update(uint32_t crc, const uint8_t* data, int32_t count) {
    const uint32_t result = crc32_gzip_refl(crc, data, static_cast<uint64_t>(count));
    if (upperHalvesExist)
        clearUpperHalves();
    return result;
}
