// Whether two names lead to one file is the platform's question: a POSIX
// system knows a file by its device and inode, DOS by the fully qualified
// name it resolves.
#pragma once

// True when `second` leads to the file that `first`, the name of a file that
// exists, leads to.
bool namesSameFile(const char* first, const char* second);
