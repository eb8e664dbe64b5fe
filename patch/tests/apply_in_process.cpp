/*
 * Makes endProgram throw instead of ending the process, so a fatal failure deep in startPatch or
 * applyPatch unwinds to applyInProcess, which returns its exit code.
 */
#include "apply_in_process.h"

#include "end_program.h"
#include "patch_applier.h"

namespace {

struct ProgramEnd {
    int exitCode;
};

}  // namespace

void endProgram(int exitCode) {
    throw ProgramEnd{exitCode};
}

int applyInProcess(FILE* original, FILE* patch, FILE* output, int16_t traceLevel, FILE* messages) {
    verbosity = traceLevel;
    messageStream = messages;
    try {
        startPatch(original, patch, "patch", true);
        applyPatch(output);
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    }
    return 0;
}
