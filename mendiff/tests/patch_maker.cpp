/*
 * Runs mendiff's search, planner and encoder on strings in memory, and mender's applier on streams
 * laid over strings. patchFor goes the whole way from two files' bytes to a patch, while encoded
 * enters at the last step with ready operations. applyPatchTo relies on endProgram throwing
 * instead of ending the process, so a refused patch comes back as an exit code beside the output
 * written so far.
 */
#include "patch_maker.h"

#include <stdio.h>
#include <stdlib.h>

#include "end_program.h"
#include "match_search.h"
#include "patch_applier.h"
#include "patch_encoder.h"

namespace {

struct ProgramEnd {
    int exitCode;
};

// Reads a string as a stream; fmemopen refuses an empty buffer.
FILE* readStream(const std::string& bytes) {
    return bytes.empty() ? fopen("/dev/null", "rb") : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

}  // namespace

// The applier ends the program on a failure; here the end goes back to the
// caller with its code.
void endProgram(int exitCode) {
    throw ProgramEnd{exitCode};
}

PaddedBytes::PaddedBytes(const std::string& bytes) : storage_(bytes.begin(), bytes.end()) {
    // resize fills the added 8 bytes with zeros; bytes() subtracts them again, so they are
    // readable but not counted.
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
    verbosity = 0;
    messageStream = stderr;
    Applied applied{0, ""};
    try {
        applyPatch(originalStream, patchStream, outputStream);
    } catch (const ProgramEnd& end) {
        applied.exitCode = end.exitCode;
    }
    fclose(originalStream);
    fclose(patchStream);
    // open_memstream brings output and outputSize up to date when the stream is flushed or closed,
    // so this must come before they are read.
    fclose(outputStream);
    applied.output.assign(output, outputSize);
    free(output);
    return applied;
}
