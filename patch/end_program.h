// Every failure ends the program where it is found; the normal cleanup of
// exit() then flushes and closes the streams, so the output written so far
// stays.
#pragma once

// Ends the program with `exitCode`. A separate file, so that a test harness
// can link its own version that returns control to the harness instead.
[[noreturn]] void endProgram(int exitCode);

// Output that the applier holds in buffers of its own must reach its stream
// before the program ends: `settleOutput` (nothing, when null) runs after the
// message when a failure ends the program through failWith or
// failOutputWrite.
void settleOutputAtFailure(void (*settleOutput)());

// Ends the program after a failure of applying, with the output written so
// far in its stream. The message, a format of fprintf, goes to standard error
// whatever stream carries the trace. A write of the output that went on in
// the background and failed came first: that failure is the one reported.
[[noreturn]] void failWith(int exitCode, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The output took fewer bytes than it was given, or would pass the last
// 32-bit position: "Error writing output file." and exit code 9.
[[noreturn]] void failOutputWrite();

// A read of the original failed, or it ended where a copy needed more:
// "Error reading original file." and exit code 8.
[[noreturn]] void failOriginalRead();
