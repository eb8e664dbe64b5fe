// Every failure ends the program where it is found; the normal cleanup of
// exit() then flushes and closes the streams, so the output written so far
// stays.
#pragma once

#include <stdio.h>

// Ends the program with `exitCode`. A separate file, so that a test harness
// can link its own version that returns control to the harness instead.
[[noreturn]] void endProgram(int exitCode);

// Failure messages of the applier go to standard error whatever stream
// carries the trace.
[[noreturn]] inline void failWith(int exitCode, const char* message) {
    fputs(message, stderr);
    endProgram(exitCode);
}
