// Whether the output leads to the file that an input is read from is the
// platform's question: a POSIX system knows a file by its device and inode,
// whether a name or a standard stream leads to it; DOS by the fully qualified
// name it resolves, and it cannot tell which file a standard stream stands
// for.
#pragma once

#include <stdio.h>

// True when the output, named `outputName` (null: standard output), is the
// file that `input`, opened by the name `inputName` (null: standard input),
// reads.
bool outputIsInput(FILE* input, const char* inputName, const char* outputName);
