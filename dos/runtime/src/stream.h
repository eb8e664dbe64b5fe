// The stream record behind FILE, shared by the runtime's stream sources.
#pragma once
#include <stdint.h>
#include <stdio.h>

enum StreamFlag : uint8_t {
    streamOpen = 0x01,
    streamReads = 0x02,
    streamWrites = 0x04,
    streamText = 0x08,
    streamAtEnd = 0x10,
    streamFailed = 0x20,
    streamUnbuffered = 0x40,   // written through at the end of every call
    streamLineBuffered = 0x80  // written through after each line feed
};

struct RuntimeStream {
    uint16_t handle;
    uint8_t flags;
    uint8_t* buffer;
    uint16_t capacity;
    // Reading: buffer[next..end) holds raw file bytes not yet delivered.
    // Writing: buffer[0..next) holds bytes not yet handed to DOS.
    uint16_t next;
    uint16_t end;
    // DOS's file pointer for the handle, as far as the runtime moved it.
    int32_t position;
};

// Each stream starts with a buffer of its own; setvbuf() may lend it a larger one.
// Three files at once are the most any of the programs opens (MENDER's
// original, patch and output); every further slot would cost each program's
// one segment a buffer it never uses.
enum : uint16_t { streamCount = 6, streamBufferSize = 512 };

// The standard streams first, then the slots fopen() uses.
extern FILE* const allStreams[streamCount];

void initialiseStreams();
void closeAllStreams();

// Hands buffered output to DOS; false (and the error indication) on a short write.
bool flushStream(FILE* stream);
// Refills an empty read buffer; false at the end of the file or on an error.
bool fillStream(FILE* stream);
// Ends an output call: streams without buffering are written through now.
int finishWrite(FILE* stream, int result);
// Stores one byte with text-mode translation; EOF on a failed write.
int putStreamByte(FILE* stream, uint8_t byte);
