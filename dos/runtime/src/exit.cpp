#include "dos_calls.h"
#include "stream.h"

#include <stdlib.h>

extern "C" void exit(int status) {
    closeAllStreams();
    dos::terminate(static_cast<uint8_t>(status));
}
