/*
 * Subtracts a regular file's position from its size: 0 at or past the end, -1 where either is
 * unknown.
 */
#include "file_size.h"

#include <sys/stat.h>

int64_t bytesToEnd(FILE* stream) {
    struct stat status;
    const int file = fileno(stream);
    if (file < 0 || fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    const off_t at = ftello(stream);
    if (at < 0)
        return -1;
    return status.st_size > at ? status.st_size - at : 0;
}
