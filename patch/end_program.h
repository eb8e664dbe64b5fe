// Every failure ends the program where it is found; the normal cleanup of
// exit() then flushes and closes the streams, so the output written so far
// stays.
#pragma once

#include <stdio.h>

// Ends the program with `exitCode`. A separate file, so that a test harness
// can link its own version that returns control to the harness instead.
[[noreturn]] void endProgram(int exitCode);

// Output that the program holds in a buffer of its own must reach its stream
// before the streams are flushed and closed: `writeHeld` (or nothing, for
// null) runs first when the program ends through endProgram.
void holdOutputUntilEnd(void (*writeHeld)());

// Failure messages of the applier go to standard error whatever stream
// carries the trace.
[[noreturn]] inline void failWith(int exitCode, const char* message) {
    fputs(message, stderr);
    endProgram(exitCode);
}
