// Positions and end-of-file/error indications.
#include "int21_asm.h"
#include "stream.h"

namespace {

// The position the program sees: DOS's pointer adjusted by what the buffer holds.
int32_t logicalPosition(const FILE* stream) {
    if (stream->flags & streamWrites)
        return stream->position + stream->next;
    return stream->position - (stream->end - stream->next);
}

}  // namespace

extern "C" {

int fseek(FILE* stream, long offset, int origin) {
    if (!(stream->flags & streamOpen) || !flushStream(stream))
        return -1;
    int32_t base;
    if (origin == SEEK_SET) {
        base = 0;
    } else if (origin == SEEK_CUR) {
        base = logicalPosition(stream);
    } else if (origin == SEEK_END) {
        // Learn the size, then put DOS's pointer back where the buffer expects it.
        int32_t ignored;
        if (!dos::seekHandle(stream->handle, dos::fromEnd, 0, base) ||
            !dos::seekHandle(stream->handle, dos::fromStart, stream->position, ignored))
            return -1;
    } else {
        return -1;
    }
    // DOS would accept a position before the start of the file (or wrap
    // around); refuse it here, as a C library does.
    int32_t target;
    if (__builtin_add_overflow(base, static_cast<int32_t>(offset), &target) || target < 0)
        return -1;
    // A short hop inside the bytes already read costs no DOS call.
    const int32_t bufferStart = stream->position - stream->end;
    if ((stream->flags & streamReads) && target >= bufferStart && target <= stream->position) {
        stream->next = static_cast<uint16_t>(target - bufferStart);
        stream->flags &= static_cast<uint8_t>(~streamAtEnd);
        return 0;
    }
    int32_t reached;
    if (!dos::seekHandle(stream->handle, dos::fromStart, target, reached))
        return -1;
    stream->position = reached;
    stream->next = 0;
    stream->end = 0;
    stream->flags &= static_cast<uint8_t>(~streamAtEnd);
    return 0;
}

long ftell(FILE* stream) {
    return logicalPosition(stream);
}

void rewind(FILE* stream) {
    fseek(stream, 0, SEEK_SET);
    clearerr(stream);
}

int feof(FILE* stream) {
    return (stream->flags & streamAtEnd) != 0;
}

int ferror(FILE* stream) {
    return (stream->flags & streamFailed) != 0;
}

void clearerr(FILE* stream) {
    stream->flags &= static_cast<uint8_t>(~(streamAtEnd | streamFailed));
}

}  // extern "C"
