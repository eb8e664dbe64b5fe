#include "patch_applier.h"

#include "end_program.h"
#include "exit_codes.h"
#include "patch_format.h"

int16_t verbosity = 0;
FILE* messageStream = nullptr;

namespace {

const int32_t copyBufferSize = 1024;
const int32_t lastPosition = INT32_MAX;

struct ApplyState {
    FILE* original;
    FILE* output;
    uint8_t* copyBuffer;
    uint8_t mode;         // the last opcode read; ESC stands for none yet
    int32_t pendingSkip;  // original bytes replaced by MOD data, not yet skipped
    // Both positions are counted here rather than asked of the streams: a
    // pipe has none, and a count keeps every figure inside 32 bits.
    int32_t streamPosition;  // where the original stream stands
    int32_t outputPosition;  // bytes written so far
};

// Where the next original byte is taken. pendingSkip only grows while the
// sum stays inside 32 bits, so the sum never overflows.
int32_t originalPosition(const ApplyState& state) {
    return state.streamPosition + state.pendingSkip;
}

void traceOperation(const ApplyState& state, const char* name, int32_t length) {
    fprintf(messageStream, "%8ld %8ld %s %ld\n", static_cast<long>(originalPosition(state)),
            static_cast<long>(state.outputPosition), name, static_cast<long>(length));
}

void tracePositions(int32_t original, int32_t output, const char* text) {
    fprintf(messageStream, "%8ld %8ld %s", static_cast<long>(original), static_cast<long>(output), text);
}

// A data byte as a trace line shows it: itself if printable, else a space.
char shownChar(uint8_t byte) {
    return byte >= 32 && byte <= 127 ? static_cast<char>(byte) : ' ';
}

void traceDataByte(int32_t original, int32_t output, const char* modeName, uint8_t byte) {
    fprintf(messageStream, "%8ld %8ld %s %3o %c\n", static_cast<long>(original), static_cast<long>(output), modeName,
            static_cast<unsigned>(byte), shownChar(byte));
}

void traceEscapeByte(int32_t original, int32_t output, const char* modeName) {
    fprintf(messageStream, "%8ld %8ld %s %3o ESC\n", static_cast<long>(original), static_cast<long>(output), modeName,
            static_cast<unsigned>(ESC));
}

// Moves the original stream by `delta` from where it stands. A target before
// the start or beyond 32 bits is refused like a refusal of the stream.
// A short hop forwards, the common case after replaced bytes, is read over:
// a seek can cost a system call even when it lands inside the stream's
// buffer. What the read cannot give (the end of the file) is sought.
bool repositionOriginal(ApplyState& state, int32_t delta) {
    int32_t target;
    if (__builtin_add_overflow(state.streamPosition, delta, &target) || target < 0)
        return false;
    int32_t readOver = 0;
    if (delta > 0 && delta <= copyBufferSize)
        readOver = static_cast<int32_t>(fread(state.copyBuffer, 1, delta, state.original));
    if (readOver != delta && fseek(state.original, static_cast<long>(delta - readOver), SEEK_CUR) != 0)
        return false;
    state.streamPosition = target;
    return true;
}

void writeOutputBlock(ApplyState& state, const uint8_t* bytes, int32_t length) {
    int32_t outputEnd;
    if (__builtin_add_overflow(state.outputPosition, length, &outputEnd) ||
        static_cast<int32_t>(fwrite(bytes, 1, length, state.output)) != length)
        failWith(exitOutputWriteFailed, "Error writing output file.\n");
    state.outputPosition = outputEnd;
}

void writeOutputByte(ApplyState& state, uint8_t byte) {
    if (state.outputPosition == lastPosition || putc(byte, state.output) == EOF)
        failWith(exitOutputWriteFailed, "Error writing output file.\n");
    ++state.outputPosition;
}

void modifyByte(ApplyState& state, uint8_t byte, bool isLoneEscape) {
    if (originalPosition(state) == lastPosition) {
        fprintf(stderr, "Could not position on original file (skip %ld).\n", static_cast<long>(state.pendingSkip));
        endProgram(exitPositionRefused);
    }
    writeOutputByte(state, byte);
    ++state.pendingSkip;
    if (verbosity != 3)
        return;
    if (isLoneEscape)
        traceEscapeByte(originalPosition(state) - 1, state.outputPosition - 1, "MOD");
    else
        traceDataByte(originalPosition(state) - 1, state.outputPosition - 1, "MOD", byte);
}

void insertByte(ApplyState& state, uint8_t byte, bool isLoneEscape) {
    if (verbosity == 3) {
        if (isLoneEscape)
            traceEscapeByte(originalPosition(state) - 1, state.outputPosition, "INS");
        else
            traceDataByte(originalPosition(state) - 1, state.outputPosition, "INS", byte);
    }
    writeOutputByte(state, byte);
}

// A lone escape stands for 0xA7 followed by the byte after it.
void dataStep(ApplyState& state, uint8_t byte, bool loneEscape) {
    if (state.mode == MOD) {
        if (loneEscape)
            modifyByte(state, ESC, true);
        modifyByte(state, byte, false);
    } else if (state.mode == INS) {
        if (loneEscape)
            insertByte(state, ESC, true);
        insertByte(state, byte, false);
    }
    // In any other mode the data is dropped.
}

// Data bytes in MOD or INS mode that follow one another, written in one
// piece when no trace line comes between them.
void dataRunStep(ApplyState& state, DataRun run) {
    if (state.mode == INS) {
        writeOutputBlock(state, run.bytes, run.length);
    } else if (state.mode == MOD && lastPosition - originalPosition(state) >= run.length) {
        writeOutputBlock(state, run.bytes, run.length);
        state.pendingSkip += run.length;
    } else {
        for (int16_t i = 0; i < run.length; ++i)
            dataStep(state, run.bytes[i], false);
    }
}

void copyBlock(ApplyState& state, int32_t remaining, int32_t blockLength) {
    if (verbosity == 3)
        traceOperation(state, "~~~", remaining);
    int32_t streamEnd;
    if (__builtin_add_overflow(state.streamPosition, blockLength, &streamEnd) ||
        static_cast<int32_t>(fread(state.copyBuffer, 1, blockLength, state.original)) != blockLength)
        failWith(exitOriginalReadFailed, "Error reading original file.\n");
    state.streamPosition = streamEnd;
    writeOutputBlock(state, state.copyBuffer, blockLength);
}

void copyFromOriginal(ApplyState& state, int32_t length) {
    for (; length > copyBufferSize; length -= copyBufferSize)
        copyBlock(state, length, copyBufferSize);
    if (length > 0)
        copyBlock(state, length, length);
}

void deleteRange(ApplyState& state, int32_t length) {
    if (verbosity >= 1)
        traceOperation(state, "DEL", length);
    int32_t delta;
    if (__builtin_add_overflow(length, state.pendingSkip, &delta) || !repositionOriginal(state, delta)) {
        fprintf(stderr, "Could not position on original file (seek %ld + %ld).\n", static_cast<long>(length),
                static_cast<long>(state.pendingSkip));
        endProgram(exitPositionRefused);
    }
    state.pendingSkip = 0;
}

void stepBack(ApplyState& state, int32_t length) {
    if (verbosity >= 1)
        traceOperation(state, "BKT", length);
    int32_t delta;
    if (__builtin_sub_overflow(state.pendingSkip, length, &delta) || !repositionOriginal(state, delta)) {
        fprintf(stderr, "Could not position on original file (seek back %ld - %ld).\n",
                static_cast<long>(state.pendingSkip), static_cast<long>(length));
        endProgram(exitPositionRefused);
    }
    state.pendingSkip = 0;
}

void copyEqual(ApplyState& state, int32_t length) {
    if (verbosity >= 1)
        traceOperation(state, "EQL", length);
    if (state.pendingSkip > 0) {
        if (!repositionOriginal(state, state.pendingSkip)) {
            fprintf(stderr, "Could not position on original file (skip %ld).\n", static_cast<long>(state.pendingSkip));
            endProgram(exitPositionRefused);
        }
        state.pendingSkip = 0;
    }
    copyFromOriginal(state, length);
}

void switchMode(ApplyState& state, uint8_t mode, const char* openingLine) {
    state.mode = mode;
    if (verbosity == 1)
        tracePositions(originalPosition(state) - 1, state.outputPosition, openingLine);
}

}  // namespace

void applyPatch(FILE* original, FILE* patch, FILE* output) {
    uint8_t copyBuffer[copyBufferSize];
    ApplyState state = {original, output, copyBuffer, ESC, 0, 0, 0};
    PatchReader reader;
    startPatchReader(reader, patch);
    for (;;) {
        int16_t current = readPatchByte(reader);
        if (current == EOF)
            break;
        bool opcodeRead = false;
        bool loneEscape = false;
        bool escaped = current == ESC;
        if (escaped) {
            current = readItemByte(reader);
            switch (current) {
            case MOD:
                switchMode(state, MOD, "MOD ...    \n");
                opcodeRead = true;
                break;
            case INS:
                switchMode(state, INS, "INS ...    \n");
                opcodeRead = true;
                break;
            case DEL:
                state.mode = DEL;
                deleteRange(state, readLengthNumber(reader));
                opcodeRead = true;
                break;
            case EQL:
                state.mode = EQL;
                copyEqual(state, readLengthNumber(reader));
                opcodeRead = true;
                break;
            case BKT:
                state.mode = BKT;
                stepBack(state, readLengthNumber(reader));
                opcodeRead = true;
                break;
            case ESC:
                if (verbosity == 3)
                    tracePositions(originalPosition(state), state.outputPosition, "ESC ESC\n");
                break;
            default:
                if (verbosity == 3)
                    tracePositions(originalPosition(state), state.outputPosition, "ESC XXX\n");
                loneEscape = true;
            }
        }
        if (opcodeRead)
            continue;
        if (!escaped && verbosity != 3 && (state.mode == MOD || state.mode == INS))
            dataRunStep(state, takeDataRun(reader));
        else
            dataStep(state, static_cast<uint8_t>(current), loneEscape);
    }
    if (verbosity >= 2)
        tracePositions(originalPosition(state), state.outputPosition, "EOF");
}
