#include "file_size.h"

// Every copy goes block by block on DOS, which finds the end by reading.
int64_t bytesToEnd(FILE*) {
    return -1;
}
