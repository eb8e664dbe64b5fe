#include "positioned_read.h"

// DOS moves a file's pointer and reads in two calls; the reader makes them.
bool startPositionedReads(FILE*) {
    return false;
}

int32_t readPositioned(int32_t, uint8_t*, int32_t) {
    return 0;
}
