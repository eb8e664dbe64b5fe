#include "background_write.h"

// DOS runs one program at a time, on one thread.
bool startBackgroundWrites(FILE*) {
    return false;
}

void writeInBackground(const uint8_t*, int32_t) {}

bool awaitBackgroundWrites(int32_t) {
    return true;
}
