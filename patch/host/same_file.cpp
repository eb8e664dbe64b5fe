#include "same_file.h"

#include <sys/stat.h>

// Hard links, symbolic links and every spelling of a path meet in the inode.
bool namesSameFile(const char* first, const char* second) {
    struct stat firstFile;
    struct stat secondFile;
    return stat(first, &firstFile) == 0 && stat(second, &secondFile) == 0 && firstFile.st_dev == secondFile.st_dev &&
           firstFile.st_ino == secondFile.st_ino;
}
