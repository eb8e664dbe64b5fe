/*
 * Ends a failed run in order: background writes finish, one message goes out, the registered
 * writer runs, the program exits.
 */
#include <stdarg.h>
#include <stdio.h>

#include "background_write.h"
#include "end_program.h"
#include "exit_codes.h"

namespace {

void (*heldOutputWriter)() = nullptr;

[[noreturn]] void endAfterFailure(int exitCode) {
    if (heldOutputWriter != nullptr) {
        void (*writeHeld)() = heldOutputWriter;
        // A write that fails here ends in the same place, not in a loop.
        heldOutputWriter = nullptr;
        writeHeld();
    }
    endProgram(exitCode);
}

}  // namespace

// A later call replaces the earlier writer; null removes it.
void holdOutputUntilEnd(void (*writeHeld)()) {
    heldOutputWriter = writeHeld;
}

void failWith(int exitCode, const char* format, ...) {
    // Queued writes must land before writeHeld adds its bytes, or the output would be out of
    // order.
    if (!finishBackgroundWrites()) {
        fputs("Error writing output file.\n", stderr);
        endAfterFailure(exitOutputWriteFailed);
    }
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    endAfterFailure(exitCode);
}
