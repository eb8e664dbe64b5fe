/*
 * Patches are made and applied in memory here, with strings in and out. Making one runs search,
 * planner and encoder in turn over padded copies of the inputs; applying one wraps the strings in
 * stdio streams, because the applier reads and writes FILE pointers.
 */
#include "patch_maker.h"

#include <stdio.h>
#include <stdlib.h>

#include "apply_in_process.h"
#include "match_search.h"
#include "patch_encoder.h"

namespace {

// Reads a string as a stream; fmemopen refuses an empty buffer.
FILE* readStream(const std::string& bytes) {
    // The stream reads the string's own buffer, so the string must outlive it; the cast only suits
    // fmemopen's signature, as "rb" never writes.
    return bytes.empty() ? fopen("/dev/null", "rb") : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

}  // namespace

PaddedBytes::PaddedBytes(const std::string& bytes) : storage_(bytes.begin(), bytes.end()) {
    // The added bytes are zero; bytes() takes the same 8 off again, so an empty input has length
    // 0.
    storage_.resize(bytes.size() + 8);
}

std::string patchFor(const std::string& original, const std::string& changed, unsigned threads) {
    PaddedBytes from(original), to(changed);
    PatchEncoder encoder;
    planOperations(to.bytes(), findCopies(from.bytes(), to.bytes(), threads), encoder);
    return std::string(encoder.bytes().begin(), encoder.bytes().end());
}

std::string encoded(const std::vector<Operation>& operations) {
    PatchEncoder encoder;
    for (const Operation& operation : operations) encoder.put(operation);
    return std::string(encoder.bytes().begin(), encoder.bytes().end());
}

Applied applyPatchTo(const std::string& original, const std::string& patch) {
    FILE* originalStream = readStream(original);
    FILE* patchStream = readStream(patch);
    char* output = nullptr;
    size_t outputSize = 0;
    FILE* outputStream = open_memstream(&output, &outputSize);
    if (originalStream == nullptr || patchStream == nullptr || outputStream == nullptr)
        abort();
    Applied applied{applyInProcess(originalStream, patchStream, outputStream, 0, stderr), ""};
    fclose(originalStream);
    fclose(patchStream);
    // Closing comes before the read below: open_memstream brings output and outputSize up to date
    // only on a flush or close.
    fclose(outputStream);
    applied.output.assign(output, outputSize);
    free(output);
    return applied;
}
