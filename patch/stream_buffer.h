// How much buffer a file stream gets is the platform's choice: a DOS program
// has one 64 KiB segment for code, data and stack; a host program can spend
// memory on fewer system calls.
#pragma once

#include <stdio.h>

// Gives a stream that was just opened by name the platform's buffer. Called
// before the first read or write.
void useStreamBuffer(FILE* stream);
