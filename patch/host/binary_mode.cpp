#include "binary_mode.h"

// POSIX streams are always binary.
void useBinaryMode(FILE*) {}
