#include "patch_applier.h"

#include "end_program.h"
#include "exit_codes.h"
#include "original_reader.h"
#include "output_writer.h"
#include "patch_format.h"

int16_t verbosity = 0;
FILE* messageStream = nullptr;

namespace {

const int32_t copyBufferSize = 1024;
const int32_t lastPosition = INT32_MAX;

// The build chooses the sizes (MENDER_WINDOW_SIZE for the original,
// MENDER_OUTPUT_SIZE for the output, MENDER_PATCH_BUFFER_SIZE for the
// patch): a DOS program shares one 64 KiB segment among code, data and
// stack; a host program spends memory on fewer calls.
const int32_t windowSize = MENDER_WINDOW_SIZE;
const int32_t outputSize = MENDER_OUTPUT_SIZE;
const int32_t patchBufferSize = MENDER_PATCH_BUFFER_SIZE;
uint8_t patchBuffer[patchBufferSize];
uint8_t outputBuffer[outputSize];
uint8_t originalWindow[windowSize];

// A traced copy goes block by block through the copy buffer, as its lines
// show; so does every copy where the build asks for it (MENDER_BLOCK_COPIES).
// Other copies go in large pieces.
const bool copiesInBlocksOnly = MENDER_BLOCK_COPIES;

struct ApplyState {
    OriginalReader original;
    OutputWriter output;
    uint8_t* copyBuffer;
    uint8_t mode;         // the last opcode read; ESC stands for none yet
    int32_t pendingSkip;  // original bytes replaced by MOD data, not yet skipped
    // Counted here rather than asked of the stream: a pipe has no position,
    // and a count keeps every figure inside 32 bits.
    int32_t outputPosition;  // bytes written so far
};

// What a failure leaves unwritten reaches the stream before the program ends.
OutputWriter* heldOutput = nullptr;

void writeHeldAtEnd() {
    settleOutput(*heldOutput);
}

void writeHeldOrFail(ApplyState& state) {
    if (!writeHeldOutput(state.output))
        failWith(exitOutputWriteFailed, "Error writing output file.\n");
}

// Every byte so far in the stream, none held or still being written.
void settleOutputOrFail(ApplyState& state) {
    if (!settleOutput(state.output))
        failWith(exitOutputWriteFailed, "Error writing output file.\n");
}

// Where the next original byte is taken. pendingSkip only grows while the
// sum stays inside 32 bits, so the sum never overflows.
int32_t originalPosition(const ApplyState& state) {
    return state.original.position + state.pendingSkip;
}

// Trace lines that share standard output with the new file come after the
// bytes written before them.
void beforeTrace(ApplyState& state) {
    if (messageStream == state.output.stream)
        settleOutputOrFail(state);
}

void traceOperation(ApplyState& state, const char* name, int32_t length) {
    beforeTrace(state);
    fprintf(messageStream, "%8ld %8ld %s %ld\n", static_cast<long>(originalPosition(state)),
            static_cast<long>(state.outputPosition), name, static_cast<long>(length));
}

void tracePositions(ApplyState& state, int32_t original, int32_t output, const char* text) {
    beforeTrace(state);
    fprintf(messageStream, "%8ld %8ld %s", static_cast<long>(original), static_cast<long>(output), text);
}

// A data byte as a trace line shows it: itself if printable, else a space.
char shownChar(uint8_t byte) {
    return byte >= 32 && byte <= 127 ? static_cast<char>(byte) : ' ';
}

void traceDataByte(ApplyState& state, int32_t original, int32_t output, const char* modeName, uint8_t byte) {
    beforeTrace(state);
    fprintf(messageStream, "%8ld %8ld %s %3o %c\n", static_cast<long>(original), static_cast<long>(output), modeName,
            static_cast<unsigned>(byte), shownChar(byte));
}

void traceEscapeByte(ApplyState& state, int32_t original, int32_t output, const char* modeName) {
    beforeTrace(state);
    fprintf(messageStream, "%8ld %8ld %s %3o ESC\n", static_cast<long>(original), static_cast<long>(output), modeName,
            static_cast<unsigned>(ESC));
}

// Where the output ends after `length` more bytes; a new file beyond the
// 32-bit positions is refused as a write that fails.
int32_t outputEndAfter(const ApplyState& state, int32_t length) {
    int32_t outputEnd;
    if (__builtin_add_overflow(state.outputPosition, length, &outputEnd))
        failWith(exitOutputWriteFailed, "Error writing output file.\n");
    return outputEnd;
}

void writeOutputBlock(ApplyState& state, const uint8_t* bytes, int32_t length) {
    const int32_t outputEnd = outputEndAfter(state, length);
    if (!writeOutput(state.output, bytes, length))
        failWith(exitOutputWriteFailed, "Error writing output file.\n");
    state.outputPosition = outputEnd;
}

void writeOutputByte(ApplyState& state, uint8_t byte) {
    if (state.outputPosition == lastPosition)
        failWith(exitOutputWriteFailed, "Error writing output file.\n");
    if (outputRoom(state.output) == 0)
        writeHeldOrFail(state);
    *outputTarget(state.output) = byte;
    keepOutput(state.output, 1);
    ++state.outputPosition;
}

void modifyByte(ApplyState& state, uint8_t byte, bool isLoneEscape) {
    if (originalPosition(state) == lastPosition) {
        failWith(exitPositionRefused, "Could not position on original file (skip %ld).\n",
                 static_cast<long>(state.pendingSkip));
    }
    writeOutputByte(state, byte);
    ++state.pendingSkip;
    if (verbosity != 3)
        return;
    if (isLoneEscape)
        traceEscapeByte(state, originalPosition(state) - 1, state.outputPosition - 1, "MOD");
    else
        traceDataByte(state, originalPosition(state) - 1, state.outputPosition - 1, "MOD", byte);
}

void insertByte(ApplyState& state, uint8_t byte, bool isLoneEscape) {
    if (verbosity == 3) {
        if (isLoneEscape)
            traceEscapeByte(state, originalPosition(state) - 1, state.outputPosition, "INS");
        else
            traceDataByte(state, originalPosition(state) - 1, state.outputPosition, "INS", byte);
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

// The data byte just read, in MOD or INS mode, and the data items after it
// are decoded straight into the output buffer when no trace line comes
// between them. The room is cut to what the 32-bit positions allow, so that
// a byte that would pass them is written, and refused, on its own.
void dataRunStep(ApplyState& state, PatchReader& reader, uint8_t byte) {
    if (outputRoom(state.output) == 0)
        writeHeldOrFail(state);
    int32_t room = outputRoom(state.output);
    int32_t limit = lastPosition - state.outputPosition;
    if (state.mode == MOD && lastPosition - originalPosition(state) < limit)
        limit = lastPosition - originalPosition(state);
    if (limit < room)
        room = limit;
    if (room == 0) {
        dataStep(state, byte, false);
        return;
    }
    unreadPatchByte(reader);
    const int32_t count = decodeData(reader, outputTarget(state.output), room);
    keepOutput(state.output, count);
    state.outputPosition += count;
    if (state.mode == MOD)
        state.pendingSkip += count;
}

void copyBlock(ApplyState& state, int32_t remaining, int32_t blockLength) {
    if (verbosity == 3)
        traceOperation(state, "~~~", remaining);
    if (readOriginal(state.original, state.copyBuffer, blockLength) != blockLength)
        failWith(exitOriginalReadFailed, "Error reading original file.\n");
    writeOutputBlock(state, state.copyBuffer, blockLength);
}

// Of `count` bytes that follow `copied` bytes of a copy, those up to the end
// of the last whole block, counted from the copy's start: all that is
// written where the original holds no more. 0 or less when no block ends.
int32_t wholeBlocksOf(int32_t copied, int32_t count) {
    const int32_t known = copied + count;
    return known - known % copyBufferSize - copied;
}

// A piece of a long copy that the original fills straight into the output's
// buffer, up to where the buffer or the copy ends or, short of those, to the
// last block end before them: a block must be known to exist before any of
// it is written. `copied` of the copy's bytes have gone before. Returns the
// piece's length, 0 when no block end comes before the buffer's end.
int32_t copyPieceIntoOutput(ApplyState& state, int32_t copied, int32_t left) {
    const int32_t room = outputRoom(state.output);
    int32_t wanted = left;
    if (room < left)
        wanted = room - (copied + room) % copyBufferSize;
    if (wanted <= 0)
        return 0;
    const int32_t got = fetchOriginal(state.original, outputTarget(state.output), wanted);
    int32_t piece = got;
    if (got < wanted) {
        piece = wholeBlocksOf(copied, got);
        if (piece <= 0)
            failWith(exitOriginalReadFailed, "Error reading original file.\n");
    }
    state.outputPosition = outputEndAfter(state, piece);
    keepOutput(state.output, piece);
    takeOriginal(state.original, piece);
    return piece;
}

// A piece taken from the window: the block that the original cannot fill is
// not written, nor is anything after the last whole block held. A short copy
// reads a whole window, which the copies that follow are likely to need; a
// long one only to the end of the block that the buffer's end cuts.
int32_t copyPieceFromWindow(ApplyState& state, int32_t copied, int32_t left, bool longCopy) {
    const int32_t room = outputRoom(state.output);
    const int32_t blockLeft = copyBufferSize - copied % copyBufferSize;
    const int32_t wanted = left < blockLeft ? left : blockLeft;
    int32_t reach = windowSize;
    if (longCopy) {
        reach = left < room ? left : room;
        const int32_t intoBlock = (copied + reach) % copyBufferSize;
        const int32_t toBlockEnd = intoBlock == 0 ? 0 : copyBufferSize - intoBlock;
        reach = toBlockEnd > left - reach ? left : reach + toBlockEnd;
    }
    const int32_t held = holdOriginal(state.original, longCopy ? reach : wanted, reach);
    if (held < wanted)
        failWith(exitOriginalReadFailed, "Error reading original file.\n");
    int32_t piece = left;
    if (held < left)
        piece = wholeBlocksOf(copied, held);
    if (longCopy && piece > room)
        piece = room;
    writeOutputBlock(state, heldOriginalBytes(state.original), piece);
    takeOriginal(state.original, piece);
    return piece;
}

// The same bytes, and on a short original the same whole blocks, as the
// copy block by block gives, in fewer and larger pieces.
void copyInPieces(ApplyState& state, int32_t length) {
    // A copy longer than the window reads no further than its end, straight
    // into the output's buffers, which go out without the bytes being copied
    // again. Only a piece that the end of a buffer cuts from its block's end
    // goes through the window.
    const bool longCopy = length >= windowSize;
    for (int32_t copied = 0; copied < length;) {
        if (outputRoom(state.output) == 0)
            writeHeldOrFail(state);
        const int32_t left = length - copied;
        int32_t piece = 0;
        if (longCopy)
            piece = copyPieceIntoOutput(state, copied, left);
        if (piece == 0)
            piece = copyPieceFromWindow(state, copied, left, longCopy);
        copied += piece;
    }
}

void copyFromOriginal(ApplyState& state, int32_t length) {
    if (verbosity != 3 && !copiesInBlocksOnly) {
        copyInPieces(state, length);
        return;
    }
    for (; length > copyBufferSize; length -= copyBufferSize)
        copyBlock(state, length, copyBufferSize);
    if (length > 0)
        copyBlock(state, length, length);
}

void deleteRange(ApplyState& state, int32_t length) {
    if (verbosity >= 1)
        traceOperation(state, "DEL", length);
    int32_t delta;
    if (__builtin_add_overflow(length, state.pendingSkip, &delta) || !moveOriginal(state.original, delta)) {
        failWith(exitPositionRefused, "Could not position on original file (seek %ld + %ld).\n",
                 static_cast<long>(length), static_cast<long>(state.pendingSkip));
    }
    state.pendingSkip = 0;
}

void stepBack(ApplyState& state, int32_t length) {
    if (verbosity >= 1)
        traceOperation(state, "BKT", length);
    int32_t delta;
    if (__builtin_sub_overflow(state.pendingSkip, length, &delta) || !moveOriginal(state.original, delta)) {
        failWith(exitPositionRefused, "Could not position on original file (seek back %ld - %ld).\n",
                 static_cast<long>(state.pendingSkip), static_cast<long>(length));
    }
    state.pendingSkip = 0;
}

void copyEqual(ApplyState& state, int32_t length) {
    if (verbosity >= 1)
        traceOperation(state, "EQL", length);
    if (state.pendingSkip > 0) {
        if (!moveOriginal(state.original, state.pendingSkip)) {
            failWith(exitPositionRefused, "Could not position on original file (skip %ld).\n",
                     static_cast<long>(state.pendingSkip));
        }
        state.pendingSkip = 0;
    }
    copyFromOriginal(state, length);
}

void switchMode(ApplyState& state, uint8_t mode, const char* openingLine) {
    state.mode = mode;
    if (verbosity == 1)
        tracePositions(state, originalPosition(state) - 1, state.outputPosition, openingLine);
}

}  // namespace

void applyPatch(FILE* original, FILE* patch, FILE* output) {
    uint8_t copyBuffer[copyBufferSize];
    ApplyState state;
    startOriginalReader(state.original, original, originalWindow, windowSize);
    // Standard output may share a file or a terminal with the messages, whose
    // place among the bytes written is kept.
    startOutputWriter(state.output, output, outputBuffer, outputSize,
                      !copiesInBlocksOnly && output != stdout && output != messageStream);
    state.copyBuffer = copyBuffer;
    state.mode = ESC;
    state.pendingSkip = 0;
    state.outputPosition = 0;
    heldOutput = &state.output;
    holdOutputUntilEnd(writeHeldAtEnd);
    PatchReader reader;
    startPatchReader(reader, patch, patchBuffer, patchBufferSize);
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
                    tracePositions(state, originalPosition(state), state.outputPosition, "ESC ESC\n");
                break;
            default:
                if (verbosity == 3)
                    tracePositions(state, originalPosition(state), state.outputPosition, "ESC XXX\n");
                loneEscape = true;
            }
        }
        if (opcodeRead)
            continue;
        if (!escaped && verbosity != 3 && (state.mode == MOD || state.mode == INS))
            dataRunStep(state, reader, static_cast<uint8_t>(current));
        else
            dataStep(state, static_cast<uint8_t>(current), loneEscape);
    }
    if (verbosity >= 2)
        tracePositions(state, originalPosition(state), state.outputPosition, "EOF");
    holdOutputUntilEnd(nullptr);
    settleOutputOrFail(state);
}
