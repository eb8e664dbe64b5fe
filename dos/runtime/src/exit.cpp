/*
 * Runs closeAllStreams before termination; DOS receives only the status's low byte.
 */
#include "int21_asm.h"
#include "stream.h"

#include <stdlib.h>

extern "C" void exit(int status) {
    closeAllStreams();
    dos::terminate(static_cast<uint8_t>(status));
}
