/*
 * Passes the stream to the DOS library's call for binary mode.
 */
#include "binary_mode.h"

#include <dos_stream.h>

void useBinaryMode(FILE* stream) {
    setStreamBinary(stream);
}
