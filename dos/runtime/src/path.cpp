/*
 * Gives C callers DOS's own path resolution, with success as 1 and failure as 0.
 */
#include "int21_asm.h"

#include <dos_path.h>

extern "C" int resolveFullPath(const char* name, char fullName[fullPathSize]) {
    return dos::resolvePath(name, fullName) ? 1 : 0;
}
