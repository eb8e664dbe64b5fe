#include "same_file.h"

#include <dos_path.h>
#include <string.h>

// DOS gives one file one fully qualified name, in capitals, whatever
// relative path, spelling or SUBST drive led to it. A standard stream has no
// name to compare.
bool outputIsInput(FILE*, const char* inputName, const char* outputName) {
    if (inputName == nullptr || outputName == nullptr)
        return false;
    char inputPath[fullPathSize];
    char outputPath[fullPathSize];
    return resolveFullPath(inputName, inputPath) && resolveFullPath(outputName, outputPath) &&
           strcmp(inputPath, outputPath) == 0;
}
