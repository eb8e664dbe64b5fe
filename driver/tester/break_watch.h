// Ctrl-C and Ctrl-Break that reach the test screen other than as a key (the
// key source gives those), so that they end it as Esc does, with its end:
// through DOS's break exit (INT 23h), which DOS takes when it notices a
// break during one of its calls and which would end the program where it
// stands; and through the BIOS's break flag, which Ctrl-Break sets whether or
// not its keystroke reaches the buffer.
#pragma once
#include <stdint.h>

const uint8_t breakExitInterruptNumber = 0x23;

class BreakWatch {
public:
    // Takes the break exit for the rest of the run (DOS puts it back when
    // the program ends), and notes whether the flag stands already, from an
    // earlier Ctrl-Break.
    void start();
    // 1 once a break has come either way since start().
    uint8_t seen() const;

private:
    uint8_t flagBefore_ = 0;
};
