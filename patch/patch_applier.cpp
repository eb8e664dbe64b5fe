#include "patch_applier.h"

#include "end_program.h"
#include "equal_copy.h"
#include "exit_codes.h"
#include "line_checks.h"
#include "original_reader.h"
#include "output_writer.h"
#include "patch_reader.h"
#include "trace_lines.h"

int16_t verbosity = 0;
FILE* messageStream = nullptr;

namespace {

const int32_t lastPosition = INT32_MAX;

// The build chooses the sizes (MENDER_WINDOW_SIZE for the original's
// stream window, MENDER_SIDE_WINDOWS side windows of MENDER_SIDE_WINDOW_SIZE
// bytes, and the least that a read after a hop asks for, MENDER_HOP_READ;
// MENDER_OUTPUT_SIZE for the output, MENDER_PATCH_BUFFER_SIZE for the
// patch): a DOS program shares one 64 KiB segment among code, data and
// stack, and pays for every call; a host program spends memory on fewer
// calls and pays for every byte read.
uint8_t patchBuffer[MENDER_PATCH_BUFFER_SIZE];
uint8_t outputBuffer[MENDER_OUTPUT_SIZE];
uint8_t originalMemory[MENDER_WINDOW_SIZE + MENDER_SIDE_WINDOWS * MENDER_SIDE_WINDOW_SIZE];
OriginalWindow originalWindows[1 + MENDER_SIDE_WINDOWS];
const OriginalWindowSizes originalWindowSizes = {MENDER_WINDOW_SIZE, MENDER_SIDE_WINDOWS, MENDER_SIDE_WINDOW_SIZE,
                                                 MENDER_HOP_READ};

struct ApplyState {
    PatchReader patch;
    OriginalReader original;
    OutputWriter output;
    uint8_t mode;         // the last opcode read; ESC stands for none yet
    int32_t pendingSkip;  // original bytes replaced by MOD data, not yet skipped
    LineChecks checks;
    const char* patchName;
    bool patchEmpty;
};

// One run at a time, from startPatch to the end of applyPatch.
ApplyState run;

// Where the next original byte is taken. pendingSkip only grows while the
// sum stays inside 32 bits, so the sum never overflows.
int32_t originalPosition(const ApplyState& state) {
    return state.original.position + state.pendingSkip;
}

// What a failure leaves unwritten reaches the stream before the program ends.
OutputWriter* outputOfRun = nullptr;

void settleOutputOfRun() {
    settleOutput(*outputOfRun);
}

void startOutput(ApplyState& state, FILE* output) {
    // Standard output may share a file or a terminal with the messages, whose
    // place among the bytes written is kept.
    startOutputWriter(state.output, output, outputBuffer, sizeof outputBuffer,
                      output != stdout && output != messageStream, state.checks.held);
    outputOfRun = &state.output;
    settleOutputAtFailure(settleOutputOfRun);
}

void endRun(ApplyState& state) {
    if (verbosity >= 2)
        traceLine(state.output, originalPosition(state), state.output.position, "EOF");
    settleOutputAtFailure(nullptr);
    if (!settleOutput(state.output))
        failOutputWrite();
    // Every byte of a file that is no patch is dropped, so that it would
    // make an empty file and pass for one.
    if (state.mode == ESC && !state.patchEmpty && !state.checks.lineFound) {
        endEofLine(stderr);
        failWith(exitNotAPatch, "Not a patch file: %s holds no operation.\n", state.patchName);
    }
    if (state.checks.held)
        checkNewFile(state.checks, state.output.position, state.output.crc);
}

// ---- Data ----

void writeByte(ApplyState& state, uint8_t byte) {
    if (state.output.position == lastPosition)
        failOutputWrite();
    if (outputRoom(state.output) == 0 && !writeHeldOutput(state.output))
        failOutputWrite();
    *outputTarget(state.output) = byte;
    keepOutput(state.output, 1);
}

void modifyByte(ApplyState& state, uint8_t byte, bool loneEscape) {
    if (originalPosition(state) == lastPosition) {
        failWith(exitPositionRefused, "Could not position on original file (skip %ld).\n",
                 static_cast<long>(state.pendingSkip));
    }
    writeByte(state, byte);
    ++state.pendingSkip;
    if (verbosity == 3)
        traceDataByte(state.output, originalPosition(state) - 1, state.output.position - 1, "MOD", byte, loneEscape);
}

void insertByte(ApplyState& state, uint8_t byte, bool loneEscape) {
    if (verbosity == 3)
        traceDataByte(state.output, originalPosition(state) - 1, state.output.position, "INS", byte, loneEscape);
    writeByte(state, byte);
}

// One data item, byte by byte: `byte`, after 0xA7 for a lone escape.
// Written in MOD and INS mode, dropped in any other.
void dataItem(ApplyState& state, uint8_t byte, bool loneEscape) {
    if (state.mode == MOD) {
        if (loneEscape)
            modifyByte(state, ESC, true);
        modifyByte(state, byte, false);
    } else if (state.mode == INS) {
        if (loneEscape)
            insertByte(state, ESC, true);
        insertByte(state, byte, false);
    }
}

// The data byte just read and the data items after it, decoded straight
// into the output's buffer when no trace line comes between them. The room
// is cut to what the 32-bit positions allow, so that a byte that would pass
// them is written, and refused, on its own.
void dataRun(ApplyState& state, uint8_t byte) {
    if (outputRoom(state.output) == 0 && !writeHeldOutput(state.output))
        failOutputWrite();
    int32_t room = outputRoom(state.output);
    int32_t limit = lastPosition - state.output.position;
    if (state.mode == MOD && lastPosition - originalPosition(state) < limit)
        limit = lastPosition - originalPosition(state);
    if (limit < room)
        room = limit;
    if (room == 0) {
        dataItem(state, byte, false);
        return;
    }
    unreadPatchByte(state.patch);
    const int32_t count = decodeData(state.patch, outputTarget(state.output), room);
    keepOutput(state.output, count);
    if (state.mode == MOD)
        state.pendingSkip += count;
}

// Item 1: a byte other than ESC.
void dataByte(ApplyState& state, uint8_t byte) {
    if ((state.mode == MOD || state.mode == INS) && verbosity != 3)
        dataRun(state, byte);
    else
        dataItem(state, byte, false);
}

// Item 4: ESC ESC, the data byte 0xA7.
void escapedEscape(ApplyState& state) {
    if (verbosity == 3)
        traceLine(state.output, originalPosition(state), state.output.position, "ESC ESC\n");
    dataItem(state, ESC, false);
}

// Item 5: ESC and a byte without a role, the two data bytes 0xA7 and that one.
void loneEscape(ApplyState& state, uint8_t byte) {
    if (verbosity == 3)
        traceLine(state.output, originalPosition(state), state.output.position, "ESC XXX\n");
    dataItem(state, byte, true);
}

// ---- Mode switches and operations ----

// Item 3: INS or MOD.
void switchMode(ApplyState& state, uint8_t mode, const char* openingLine) {
    state.mode = mode;
    if (verbosity == 1)
        traceLine(state.output, originalPosition(state) - 1, state.output.position, openingLine);
}

// Item 2, BKT, EQL or DEL with its length. Each folds the pending skip into
// its repositioning; EQL only when there is one.
void stepBack(ApplyState& state, int32_t length) {
    state.mode = BKT;
    if (verbosity >= 1)
        traceOperation(state.output, originalPosition(state), "BKT", length);
    int32_t delta;
    if (__builtin_sub_overflow(state.pendingSkip, length, &delta) || !moveOriginal(state.original, delta)) {
        failWith(exitPositionRefused, "Could not position on original file (seek back %ld - %ld).\n",
                 static_cast<long>(state.pendingSkip), static_cast<long>(length));
    }
    state.pendingSkip = 0;
}

void copyEqual(ApplyState& state, int32_t length) {
    state.mode = EQL;
    if (verbosity >= 1)
        traceOperation(state.output, originalPosition(state), "EQL", length);
    if (state.pendingSkip > 0) {
        if (!moveOriginal(state.original, state.pendingSkip)) {
            failWith(exitPositionRefused, "Could not position on original file (skip %ld).\n",
                     static_cast<long>(state.pendingSkip));
        }
        state.pendingSkip = 0;
    }
    copyFromOriginal(state.original, state.output, length);
}

void deleteRange(ApplyState& state, int32_t length) {
    state.mode = DEL;
    if (verbosity >= 1)
        traceOperation(state.output, originalPosition(state), "DEL", length);
    int32_t delta;
    if (__builtin_add_overflow(length, state.pendingSkip, &delta) || !moveOriginal(state.original, delta)) {
        failWith(exitPositionRefused, "Could not position on original file (seek %ld + %ld).\n",
                 static_cast<long>(length), static_cast<long>(state.pendingSkip));
    }
    state.pendingSkip = 0;
}

}  // namespace

void startPatch(FILE* original, FILE* patch, const char* patchName, bool checksWanted) {
    ApplyState& state = run;
    startPatchReader(state.patch, patch, patchBuffer, sizeof patchBuffer);
    // The first block holds the check line, where there is one; its bytes
    // are then data before the first opcode, dropped as always.
    if (refillPatchReader(state.patch) != EOF)
        unreadPatchByte(state.patch);
    state.patchEmpty = state.patch.end == 0;
    state.patchName = patchName;
    readLineChecks(state.checks, patchBuffer, state.patch.end, checksWanted);
    // The output's buffer is not in use before the output is opened.
    if (state.checks.held)
        checkOriginal(state.checks, original, outputBuffer, sizeof outputBuffer);
    startOriginalReader(state.original, original, originalMemory, originalWindows, originalWindowSizes);
    state.mode = ESC;
    state.pendingSkip = 0;
}

void applyPatch(FILE* output) {
    ApplyState& state = run;
    startOutput(state, output);
    for (;;) {
        const int16_t first = readPatchByte(state.patch);
        if (first == EOF)
            break;
        if (first != ESC) {
            dataByte(state, static_cast<uint8_t>(first));
            continue;
        }
        const uint8_t second = readItemByte(state.patch);
        switch (second) {
        case BKT: stepBack(state, readLengthNumber(state.patch)); break;
        case EQL: copyEqual(state, readLengthNumber(state.patch)); break;
        case DEL: deleteRange(state, readLengthNumber(state.patch)); break;
        case INS: switchMode(state, INS, "INS ...    \n"); break;
        case MOD: switchMode(state, MOD, "MOD ...    \n"); break;
        case ESC: escapedEscape(state); break;
        default: loneEscape(state, second); break;
        }
    }
    endRun(state);
}
