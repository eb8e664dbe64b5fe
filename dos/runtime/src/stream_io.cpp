// Byte, line and block transfer through a stream's buffer.
#include "int21_asm.h"
#include "stream.h"

#include <string.h>

namespace {

const uint8_t carriageReturn = 0x0D;
const uint8_t endOfText = 0x1A;  // Ctrl-Z

// Next delivered byte of a text stream: CR is dropped, Ctrl-Z ends the input
// and stays in the buffer, so the end is seen again after clearerr().
int getTextByte(FILE* stream) {
    // Loops because a dropped CR leaves nothing to return: for a buffered CR LF the first pass
    // skips 0x0D and the second returns 0x0A. A CR is dropped wherever it stands, even with no
    // line feed after it.
    for (;;) {
        if (stream->next == stream->end && !fillStream(stream))
            return EOF;
        const uint8_t byte = stream->buffer[stream->next];
        if (byte == endOfText) {
            stream->flags |= streamAtEnd;
            return EOF;
        }
        ++stream->next;
        if (byte != carriageReturn)
            return byte;
    }
}

// A binary read that bypasses the buffer for whole blocks.
size_t readBinary(FILE* stream, uint8_t* target, size_t wanted) {
    // Takes what the buffer holds, reads straight into the target while at least a bufferful is
    // still wanted, and refills the buffer for a smaller rest. With 256 bytes left in a 512-byte
    // buffer and 1500 wanted, 256 are copied and the other 1244 are asked of DOS in one call.
    size_t done = 0;
    while (done < wanted) {
        if (stream->next < stream->end) {
            size_t chunk = stream->end - stream->next;
            if (chunk > wanted - done)
                chunk = wanted - done;
            memcpy(target + done, stream->buffer + stream->next, chunk);
            stream->next = static_cast<uint16_t>(stream->next + chunk);
            done += chunk;
        } else if (wanted - done >= stream->capacity) {
            // fillStream() tests this flag itself; the direct read has to as well, or a stream
            // already at its end would go back to DOS.
            if (stream->flags & streamAtEnd)
                break;
            // The buffer no longer ends where DOS's pointer is.
            stream->next = 0;
            // fseek() takes the buffered range to start at position - end, so a stale end would
            // let a short hop land on old bytes.
            stream->end = 0;
            const dos::Result read =
                dos::readHandle(stream->handle, target + done, static_cast<uint16_t>(wanted - done));
            if (read.failed) {
                stream->flags |= streamFailed;
                break;
            }
            if (read.value == 0) {
                stream->flags |= streamAtEnd;
                break;
            }
            stream->position += read.value;
            done += read.value;
        } else if (!fillStream(stream)) {
            break;
        }
    }
    return done;
}

// Buffers a block that fits; otherwise flushes first, so that earlier bytes reach DOS ahead of it.
// The flush leaves next at 0, so the recursive call for a block below the capacity takes the
// copying branch and goes no deeper. A larger block goes to DOS directly, and a short write gives
// the count DOS took.
size_t writeBinary(FILE* stream, const uint8_t* source, size_t count) {
    if (stream->next + count <= stream->capacity) {
        memcpy(stream->buffer + stream->next, source, count);
        stream->next = static_cast<uint16_t>(stream->next + count);
        return count;
    }
    if (!flushStream(stream))
        return 0;
    if (count < stream->capacity)
        return writeBinary(stream, source, count);
    const dos::Result written = dos::writeHandle(stream->handle, source, static_cast<uint16_t>(count));
    if (written.failed) {
        stream->flags |= streamFailed;
        return 0;
    }
    stream->position += written.value;
    if (written.value != count)
        stream->flags |= streamFailed;
    return written.value;
}

}  // namespace

int putStreamByte(FILE* stream, uint8_t byte) {
    if (!(stream->flags & streamWrites))
        return EOF;
    const bool newLine = byte == '\n';
    const bool expand = newLine && (stream->flags & streamText);
    // A CR LF pair needs two free bytes: with 511 of 512 used, a text-mode line feed flushes
    // first, while any other byte still fits.
    if (stream->next + (expand ? 2 : 1) > stream->capacity && !flushStream(stream))
        return EOF;
    if (expand)
        stream->buffer[stream->next++] = carriageReturn;
    stream->buffer[stream->next++] = byte;
    if (newLine && (stream->flags & streamLineBuffered) && !flushStream(stream))
        return EOF;
    // The result is 0 to 255, so the byte 0xFF stays distinct from EOF.
    return byte;
}

int finishWrite(FILE* stream, int result) {
    if ((stream->flags & streamUnbuffered) && !flushStream(stream))
        return EOF;
    return result;
}

extern "C" {

int fgetc(FILE* stream) {
    if (stream->flags & streamText)
        return getTextByte(stream);
    if (stream->next == stream->end && !fillStream(stream))
        return EOF;
    return stream->buffer[stream->next++];
}

int getc(FILE* stream) {
    return fgetc(stream);
}

char* fgets(char* buffer, int size, FILE* stream) {
    int stored = 0;
    // One place is kept for the terminator: a size of 3 stores at most two characters.
    while (stored + 1 < size) {
        const int c = fgetc(stream);
        if (c == EOF)
            break;
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (stored == 0 || (stream->flags & streamFailed))
        return nullptr;
    buffer[stored] = '\0';
    return buffer;
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
    if (size == 0 || !(stream->flags & streamReads))
        return 0;
    const size_t wanted = size * count;
    uint8_t* target = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    if (stream->flags & streamText) {
        // The count is tested first, so no byte is taken from the stream once the request is met.
        for (int c; done < wanted && (c = getTextByte(stream)) != EOF; ++done)
            target[done] = static_cast<uint8_t>(c);
    } else {
        done = readBinary(stream, target, wanted);
    }
    // Only whole items count: 10 bytes read as items of 4 give 2, though all 10 were stored.
    return done / size;
}

int fputc(int c, FILE* stream) {
    return finishWrite(stream, putStreamByte(stream, static_cast<uint8_t>(c)));
}

int putc(int c, FILE* stream) {
    return fputc(c, stream);
}

int putchar(int c) {
    return fputc(c, stdout);
}

int fputs(const char* text, FILE* stream) {
    for (; *text != '\0'; ++text) {
        if (putStreamByte(stream, static_cast<uint8_t>(*text)) == EOF)
            return EOF;
    }
    // Flushing here rather than per byte lets an unbuffered stream send a string that fits the
    // buffer in one DOS call.
    return finishWrite(stream, 0);
}

int puts(const char* text) {
    if (fputs(text, stdout) == EOF)
        return EOF;
    return fputc('\n', stdout);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
    if (size == 0 || !(stream->flags & streamWrites))
        return 0;
    const size_t total = size * count;
    const uint8_t* source = static_cast<const uint8_t*>(buffer);
    size_t done = 0;
    // Line-buffered binary streams take the byte path too, since putStreamByte() looks for line
    // feeds and writeBinary() does not.
    if (stream->flags & (streamText | streamLineBuffered)) {
        while (done < total && putStreamByte(stream, source[done]) != EOF)
            ++done;
    } else {
        done = writeBinary(stream, source, total);
    }
    if (finishWrite(stream, 0) == EOF && done == total)
        done = 0;  // nothing of it is known to have arrived
    return done / size;
}

}  // extern "C"
