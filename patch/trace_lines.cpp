#include "trace_lines.h"

#include <stdio.h>

#include "end_program.h"
#include "patch_applier.h"

namespace {

// Trace lines that share standard output with the new file come after the
// bytes written before them.
void beforeTrace(OutputWriter& output) {
    if (messageStream == output.stream && !settleOutput(output))
        failOutputWrite();
}

// A data byte as a trace line shows it: itself if printable, else a space.
char shownChar(uint8_t byte) {
    return byte >= 32 && byte <= 127 ? static_cast<char>(byte) : ' ';
}

}  // namespace

void traceLine(OutputWriter& output, int32_t originalPosition, int32_t outputPosition, const char* text) {
    beforeTrace(output);
    fprintf(messageStream, "%8ld %8ld %s", static_cast<long>(originalPosition), static_cast<long>(outputPosition), text);
}

void traceOperation(OutputWriter& output, int32_t originalPosition, const char* name, int32_t length) {
    beforeTrace(output);
    fprintf(messageStream, "%8ld %8ld %s %ld\n", static_cast<long>(originalPosition), static_cast<long>(output.position),
            name, static_cast<long>(length));
}

void traceDataByte(OutputWriter& output, int32_t originalPosition, int32_t outputPosition, const char* modeName,
                   uint8_t byte, bool loneEscape) {
    beforeTrace(output);
    if (loneEscape) {
        fprintf(messageStream, "%8ld %8ld %s %3o ESC\n", static_cast<long>(originalPosition),
                static_cast<long>(outputPosition), modeName, static_cast<unsigned>(byte));
    } else {
        fprintf(messageStream, "%8ld %8ld %s %3o %c\n", static_cast<long>(originalPosition),
                static_cast<long>(outputPosition), modeName, static_cast<unsigned>(byte), shownChar(byte));
    }
}

void endEofLine(FILE* stream) {
    if (verbosity >= 2 && stream == messageStream)
        fputc('\n', stream);
}
