#include "direct_copy.h"

// DOS has no call that copies between two files.
bool startDirectCopies(FILE*, FILE*) {
    return false;
}

bool directCopyPays(int32_t, int32_t) {
    return false;
}

int32_t copyDirectly(int32_t, int32_t, int32_t) {
    return 0;
}
