// Where the test screen's keys come from: standard input while it is a file
// with keys left, one key a call, so that batch files and tests can script
// them; the BIOS keyboard otherwise, and after the file's end. Ctrl-C and
// Ctrl-Break typed on the keyboard come at once, file or not, as they stop
// a DOS program; a Ctrl-C behind other keys that wait in the BIOS buffer
// waits with them (DOS's own check for a break looks no further either; the
// BIOS empties the buffer on Ctrl-Break).
#pragma once
#include <stdint.h>

class KeySource {
public:
    explicit KeySource(uint8_t fromStandardInput) : fromFile_(fromStandardInput) {}
    // The character of the next key, 0 when none waits; Ctrl-Break reads as
    // Ctrl-C. Never waits.
    uint8_t next();

private:
    uint8_t fromFile_;
};
