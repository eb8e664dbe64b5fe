#include "end_program.h"

namespace {

void (*heldOutputWriter)() = nullptr;

}  // namespace

void holdOutputUntilEnd(void (*writeHeld)()) {
    heldOutputWriter = writeHeld;
}

void endAfterFailure(int exitCode) {
    if (heldOutputWriter != nullptr) {
        void (*writeHeld)() = heldOutputWriter;
        // A write that fails here ends in the same place, not in a loop.
        heldOutputWriter = nullptr;
        writeHeld();
    }
    endProgram(exitCode);
}
