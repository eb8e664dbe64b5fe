#include "end_program.h"

#include <stdlib.h>

namespace {

void (*heldOutputWriter)() = nullptr;

}  // namespace

void holdOutputUntilEnd(void (*writeHeld)()) {
    heldOutputWriter = writeHeld;
}

void endProgram(int exitCode) {
    if (heldOutputWriter != nullptr) {
        void (*writeHeld)() = heldOutputWriter;
        // A write that fails here ends in the same place, not in a loop.
        heldOutputWriter = nullptr;
        writeHeld();
    }
    exit(exitCode);
}
