#include "direct_copy.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// -1 while direct copies cannot be had.
int originalFile = -1;
int outputFile = -1;
off_t originalStart;
off_t originalSize;
off_t outputStart;

}  // namespace

// Between two regular files the kernel copies page by page, or shares the
// blocks where the file system can.
bool startDirectCopies(FILE* original, FILE* output) {
    originalFile = -1;
    const int in = fileno(original);
    const int out = fileno(output);
    struct stat originalStatus;
    struct stat outputStatus;
    if (in < 0 || out < 0 || fstat(in, &originalStatus) != 0 || fstat(out, &outputStatus) != 0 ||
        !S_ISREG(originalStatus.st_mode) || !S_ISREG(outputStatus.st_mode))
        return false;
    const off_t start = ftello(original);
    const off_t outputAt = ftello(output);
    if (start < 0 || outputAt < 0)
        return false;
    originalFile = in;
    outputFile = out;
    originalStart = start;
    originalSize = originalStatus.st_size;
    outputStart = outputAt;
    return true;
}

// Between places that lie alike within a page the kernel moves page after
// page; any other copy costs it more than a read and a write (measured on
// ext4: 0.8 times the speed of dd, against 1.2 times with the pages in
// line), so the caller's buffers take it.
bool directCopyPays(int32_t position, int32_t outputPosition) {
    return originalFile >= 0 &&
           ((originalStart + position) - (outputStart + outputPosition)) % sysconf(_SC_PAGESIZE) == 0;
}

int32_t copyDirectly(int32_t position, int32_t length, int32_t blockSize) {
    if (originalFile < 0)
        return 0;
    off_t from = originalStart + position;
    const off_t available = originalSize - from;
    if (available < length)
        length = available <= 0 ? 0 : static_cast<int32_t>(available / blockSize * blockSize);
    int32_t done = 0;
    while (done < length) {
        const ssize_t moved = copy_file_range(originalFile, &from, outputFile, nullptr, length - done, 0);
        if (moved <= 0) {
            // Refused (across file systems, an output opened for appending)
            // or failed: the buffers take this copy and every later one.
            originalFile = -1;
            break;
        }
        done += static_cast<int32_t>(moved);
    }
    return done;
}
