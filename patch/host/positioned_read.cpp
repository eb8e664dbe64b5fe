#include "positioned_read.h"

#include <errno.h>
#include <unistd.h>

namespace {

// The run's file and the offset in it where position 0 lies; set up anew by
// each run.
struct PositionedFile {
    int file;
    off_t base;
};

PositionedFile positioned;

}  // namespace

bool startPositionedReads(FILE* stream) {
    positioned.file = fileno(stream);
    positioned.base = positioned.file < 0 ? -1 : ftello(stream);
    // A read of nothing shows whether the file takes reads at an offset.
    return positioned.base >= 0 && pread(positioned.file, nullptr, 0, positioned.base) == 0;
}

int32_t readPositioned(int32_t from, uint8_t* target, int32_t count) {
    int32_t done = 0;
    while (done < count) {
        const ssize_t got = pread(positioned.file, target + done, count - done, positioned.base + from + done);
        if (got > 0)
            done += static_cast<int32_t>(got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    return done;
}
