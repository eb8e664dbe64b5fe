// The one point where the platforms differ: a DOS stream may translate line
// ends, a POSIX stream never does.
#pragma once

#include <stdio.h>

// Makes a standard stream pass bytes unchanged, for patch data read from
// standard input or a new file written to standard output.
void useBinaryMode(FILE* stream);
