#include "same_file.h"

#include <dos_path.h>
#include <string.h>

// DOS gives one file one fully qualified name, in capitals, whatever
// relative path, spelling or SUBST drive led to it.
bool namesSameFile(const char* first, const char* second) {
    char firstPath[fullPathSize];
    char secondPath[fullPathSize];
    return resolveFullPath(first, firstPath) && resolveFullPath(second, secondPath) &&
           strcmp(firstPath, secondPath) == 0;
}
