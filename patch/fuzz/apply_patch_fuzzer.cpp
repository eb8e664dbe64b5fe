// libFuzzer target for the applier. Every byte sequence is a patch; none may
// crash it or reach memory out of bounds.
//
// Input: one byte whose low two bits give the trace level, two bytes with the
// length of the original (most significant first, cut to what is left), the
// original, then the patch.
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "end_program.h"
#include "patch_applier.h"

namespace {
jmp_buf harnessReturn;
}

// Replaces the program's exit: a failure returns to the harness, which then
// runs the next input.
void endProgram(int) {
    longjmp(harnessReturn, 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    size_t originalSize = (static_cast<size_t>(data[1]) << 8) | data[2];
    if (originalSize > size - 3)
        originalSize = size - 3;
    std::vector<uint8_t> original(data + 3, data + 3 + originalSize);
    std::vector<uint8_t> patch(data + 3 + originalSize, data + size);

    // fmemopen refuses an empty buffer; /dev/null reads as an empty file.
    FILE* originalStream =
        original.empty() ? fopen("/dev/null", "rb") : fmemopen(original.data(), original.size(), "rb");
    FILE* patchStream = patch.empty() ? fopen("/dev/null", "rb") : fmemopen(patch.data(), patch.size(), "rb");
    FILE* outputStream = fopen("/dev/null", "wb");
    FILE* traceStream = fopen("/dev/null", "w");
    if (originalStream == nullptr || patchStream == nullptr || outputStream == nullptr || traceStream == nullptr)
        abort();

    verbosity = static_cast<int16_t>(data[0] & 3);
    messageStream = traceStream;
    if (setjmp(harnessReturn) == 0)
        applyPatch(originalStream, patchStream, outputStream);

    fclose(originalStream);
    fclose(patchStream);
    fclose(outputStream);
    fclose(traceStream);
    return 0;
}
