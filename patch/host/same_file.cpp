#include "same_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A terminal or a pipe may stand for both standard streams without being
// overwritten: only files and disks count.
bool isFile(const struct stat& status) {
    return S_ISREG(status.st_mode) || S_ISBLK(status.st_mode);
}

}  // namespace

// Hard links, symbolic links, every spelling of a path and a redirection
// meet in the inode.
bool outputIsInput(FILE* input, const char*, const char* outputName) {
    struct stat inputFile;
    struct stat outputFile;
    if (fstat(fileno(input), &inputFile) != 0 || !isFile(inputFile))
        return false;
    const int found = outputName == nullptr ? fstat(STDOUT_FILENO, &outputFile) : stat(outputName, &outputFile);
    return found == 0 && inputFile.st_dev == outputFile.st_dev && inputFile.st_ino == outputFile.st_ino;
}
