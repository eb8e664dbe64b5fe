/*
 * Prints a failure's message, runs the registered settler at most once, then ends the program with
 * the exit code.
 */
#include <stdarg.h>
#include <stdio.h>

#include "background_write.h"
#include "end_program.h"
#include "exit_codes.h"

namespace {

void (*outputSettler)() = nullptr;

[[noreturn]] void endAfterFailure(int exitCode) {
    if (outputSettler != nullptr) {
        void (*settle)() = outputSettler;
        // A write that fails here ends in the same place, not in a loop.
        outputSettler = nullptr;
        // May not return: if settling fails through failOutputWrite, a failure that began with
        // code 8 ends with 9, after both messages.
        settle();
    }
    endProgram(exitCode);
}

}  // namespace

void settleOutputAtFailure(void (*settleOutput)()) {
    outputSettler = settleOutput;
}

// Prints directly instead of through failWith, which calls this function when background writes
// failed and could recurse.
void failOutputWrite() {
    fputs("Error writing output file.\n", stderr);
    endAfterFailure(exitOutputWriteFailed);
}

void failWith(int exitCode, const char* format, ...) {
    if (!finishBackgroundWrites())
        failOutputWrite();
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    endAfterFailure(exitCode);
}

void failOriginalRead() {
    failWith(exitOriginalReadFailed, "Error reading original file.\n");
}
