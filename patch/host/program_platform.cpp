#include "program_platform.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

void reportWritesPastSizeLimit() {
    signal(SIGXFSZ, SIG_IGN);
}

bool answeredOnlyArgument(const char* argument, const char* usageText) {
    if (strcmp(argument, "--help") == 0) {
        fputs(usageText, stdout);
        fputs(
            "More options:\n"
            "  -d               Messages and trace lines on standard output.\n"
            "  -f               No checks of the check line at the patch's start.\n"
            "  --help           This text (as the only argument).\n"
            "  --version        The version of mender (as the only argument).\n",
            stdout);
        return true;
    }
    if (strcmp(argument, "--version") == 0) {
        fputs("mender (WHLDRV and MENDER) " MENDER_VERSION "\n", stdout);
        return true;
    }
    return false;
}

// A POSIX system opens a folder for reading; only the reads fail.
bool readsAFolder(FILE* stream) {
    struct stat status;
    return fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode);
}

// Opened without waiting, so that a name that became a FIFO after stat()
// reads nothing rather than waits for a writer.
uint16_t readFileStart(const char* name, uint8_t* buffer, uint16_t size) {
    struct stat status;
    if (stat(name, &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    const int32_t file = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (file < 0)
        return 0;
    const ssize_t count = read(file, buffer, size);
    close(file);
    return count > 0 ? static_cast<uint16_t>(count) : 0;
}
