// libFuzzer target for the applier. Every byte sequence is a patch; none may
// crash it or reach memory out of bounds, and every way of applying it must
// give what the copy block by block gives, the way of the full trace: the
// same exit code and the same output. The files are real ones in memory
// (memfd), as mender opens them, so that the original's size is known, long
// copies go in pieces and a thread writes the output.
//
// Input: one byte whose value modulo 3 gives the trace level of the first
// run (0 to 2), two bytes with the length of the original (most significant
// first, cut to what is left), the original, then the patch.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "apply_in_process.h"

namespace {

// A file in memory that holds `bytes`, open for reading from its start.
FILE* fileHolding(const uint8_t* bytes, size_t size) {
    const int file = memfd_create("fuzz-input", 0);
    if (file < 0 || write(file, bytes, size) != static_cast<ssize_t>(size) || lseek(file, 0, SEEK_SET) != 0)
        abort();
    FILE* stream = fdopen(file, "rb");
    setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

struct Run {
    int exitCode;
    std::string output;
};

Run apply(const uint8_t* original, size_t originalSize, const uint8_t* patch, size_t patchSize, int16_t traceLevel,
          FILE* messages) {
    FILE* originalStream = fileHolding(original, originalSize);
    FILE* patchStream = fileHolding(patch, patchSize);
    FILE* outputStream = fdopen(memfd_create("fuzz-output", 0), "w+b");
    setvbuf(outputStream, nullptr, _IONBF, 0);
    Run run{applyInProcess(originalStream, patchStream, outputStream, traceLevel, messages), ""};
    fflush(outputStream);
    const off_t size = lseek(fileno(outputStream), 0, SEEK_END);
    run.output.resize(static_cast<size_t>(size));
    if (pread(fileno(outputStream), &run.output[0], run.output.size(), 0) != size)
        abort();
    fclose(originalStream);
    fclose(patchStream);
    fclose(outputStream);
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    size_t originalSize = (static_cast<size_t>(data[1]) << 8) | data[2];
    if (originalSize > size - 3)
        originalSize = size - 3;
    const uint8_t* original = data + 3;
    const uint8_t* patch = original + originalSize;
    const size_t patchSize = size - 3 - originalSize;

    static FILE* const traceStream = fopen("/dev/null", "w");
    const Run fast = apply(original, originalSize, patch, patchSize, static_cast<int16_t>(data[0] % 3), traceStream);
    const Run inBlocks = apply(original, originalSize, patch, patchSize, 3, traceStream);
    if (fast.exitCode != inBlocks.exitCode || fast.output != inBlocks.output)
        abort();
    return 0;
}
