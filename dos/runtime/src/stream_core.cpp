// The stream table: opening, closing, and moving bytes between a stream's
// buffer and its DOS handle.
#include "int21_asm.h"
#include "stream.h"

#include <dos_stream.h>

FILE runtimeStdin, runtimeStdout, runtimeStderr;

namespace {

FILE fileStreams[streamCount - 3];
uint8_t streamBuffers[streamCount][streamBufferSize];

}  // namespace

FILE* const allStreams[streamCount] = {
    stdin, stdout, stderr, &fileStreams[0], &fileStreams[1], &fileStreams[2],
};

namespace {

void startStream(uint16_t slot, uint16_t handle, uint8_t flags) {
    FILE* stream = allStreams[slot];
    stream->handle = handle;
    stream->flags = static_cast<uint8_t>(flags | streamOpen);
    stream->buffer = streamBuffers[slot];
    stream->capacity = streamBufferSize;
    stream->next = 0;
    stream->end = 0;
    stream->position = 0;
}

}  // namespace

void initialiseStreams() {
    startStream(0, 0, streamReads | streamText);
    startStream(1, 1, streamWrites | streamText);
    startStream(2, 2, streamWrites | streamText | streamUnbuffered);
    // The console shows each line as it is completed; files get full buffers.
    if (dos::isCharacterDevice(1))
        stdout->flags |= streamLineBuffered;
    // A redirected handle need not start at offset 0 (a parent may have read
    // part of it); a device reports 0.
    for (uint16_t handle = 0; handle < 3; ++handle) {
        FILE* stream = allStreams[handle];
        if (!dos::seekHandle(stream->handle, dos::fromCurrent, 0, stream->position))
            stream->position = 0;
    }
}

bool flushStream(FILE* stream) {
    if (!(stream->flags & streamWrites) || stream->next == 0)
        return true;
    const uint16_t count = stream->next;
    // The bytes are dropped either way: a failed write is not retried.
    stream->next = 0;
    const dos::Result written = dos::writeHandle(stream->handle, stream->buffer, count);
    if (written.failed) {
        stream->flags |= streamFailed;
        return false;
    }
    stream->position += written.value;
    if (written.value != count) {
        stream->flags |= streamFailed;
        return false;
    }
    return true;
}

bool fillStream(FILE* stream) {
    if (!(stream->flags & streamReads) || (stream->flags & streamAtEnd))
        return false;
    const dos::Result read = dos::readHandle(stream->handle, stream->buffer, stream->capacity);
    stream->next = 0;
    stream->end = 0;
    if (read.failed) {
        stream->flags |= streamFailed;
        return false;
    }
    if (read.value == 0) {
        stream->flags |= streamAtEnd;
        return false;
    }
    stream->end = read.value;
    stream->position += read.value;
    return true;
}

extern "C" {

FILE* fopen(const char* name, const char* mode) {
    uint8_t flags = streamText;
    if (*mode == 'r')
        flags |= streamReads;
    else if (*mode == 'w')
        flags |= streamWrites;
    else
        return nullptr;
    for (const char* rest = mode + 1; *rest != '\0'; ++rest) {
        if (*rest == 'b')
            flags &= static_cast<uint8_t>(~streamText);
        else if (*rest != 't')
            return nullptr;  // appending and update modes are not offered
    }
    // The standard slots stay reserved even after their streams are closed.
    for (uint16_t slot = 3; slot < streamCount; ++slot) {
        FILE* stream = allStreams[slot];
        if (stream->flags & streamOpen)
            continue;
        const dos::Result opened =
            (flags & streamReads) ? dos::openFile(name, dos::openForReading) : dos::createFile(name);
        if (opened.failed)
            return nullptr;
        startStream(slot, opened.value, flags);
        return stream;
    }
    return nullptr;
}

int fclose(FILE* stream) {
    if (!(stream->flags & streamOpen))
        return EOF;
    const bool flushed = flushStream(stream);
    stream->flags = 0;
    const bool closed = dos::closeHandle(stream->handle);
    return flushed && closed ? 0 : EOF;
}

int fflush(FILE* stream) {
    if (stream != nullptr)
        return flushStream(stream) ? 0 : EOF;
    int result = 0;
    for (FILE* each : allStreams) {
        if ((each->flags & streamOpen) && !flushStream(each))
            result = EOF;
    }
    return result;
}

int setvbuf(FILE* stream, char* buffer, int mode, size_t size) {
    // Only before the first transfer, as in C: buffered bytes would be lost.
    if (!(stream->flags & streamOpen) || stream->next != 0 || stream->end != 0)
        return EOF;
    if (mode != _IOFBF && mode != _IOLBF && mode != _IONBF)
        return EOF;
    stream->flags &= static_cast<uint8_t>(~(streamUnbuffered | streamLineBuffered));
    if (mode == _IONBF)
        stream->flags |= streamUnbuffered;
    else if (mode == _IOLBF)
        stream->flags |= streamLineBuffered;
    // Without an allocator a null buffer keeps the stream's own one.
    if (buffer != nullptr && size >= 2) {  // room for a CR LF pair
        stream->buffer = reinterpret_cast<uint8_t*>(buffer);
        stream->capacity = static_cast<uint16_t>(size > 0xFFFF ? 0xFFFF : size);
    }
    return 0;
}

void setStreamBinary(FILE* stream) {
    stream->flags &= static_cast<uint8_t>(~streamText);
}

}  // extern "C"

void closeAllStreams() {
    for (FILE* each : allStreams) {
        if (each->flags & streamOpen)
            fclose(each);
    }
}
