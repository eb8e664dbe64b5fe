// Response mode: the user's response file for the game arrives on standard
// input, is copied to standard output, and the driver adds its own lines.
#pragma once
#include <stdint.h>

// 1 when standard input is a seekable stream with content. Leaves standard
// input at its start with its end-of-file and error indications cleared.
uint8_t detectResponseMode();

// Copies standard input to standard output line by line, adding a line feed
// to a last line that lacks one. Lines of any length come out whole.
void echoResponseInput();
