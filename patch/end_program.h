// Every failure ends the program where it is found; the normal cleanup of
// exit() then flushes and closes the streams, so the output written so far
// stays.
#pragma once

#include <stdio.h>

// Ends the program with `exitCode`. A separate file, so that a test harness
// can link its own version that returns control to the harness instead.
[[noreturn]] void endProgram(int exitCode);

// Output that the applier holds in a buffer of its own must reach its stream
// before the program ends: `writeHeld` (nothing, when null) runs first when
// a failure ends it through endAfterFailure.
void holdOutputUntilEnd(void (*writeHeld)());

// Ends the program after a failure of applying, with the output written so
// far in its stream.
[[noreturn]] void endAfterFailure(int exitCode);

// Failure messages of the applier go to standard error whatever stream
// carries the trace.
[[noreturn]] inline void failWith(int exitCode, const char* message) {
    fputs(message, stderr);
    endAfterFailure(exitCode);
}
