#include "equal_copy.h"

#include "end_program.h"
#include "exit_codes.h"
#include "patch_applier.h"
#include "trace_lines.h"

namespace {

const int32_t copyBlockSize = 1024;

// A traced copy goes block by block, as its lines show; so does every copy
// where the build asks for it (MENDER_BLOCK_COPIES), and a copy from an
// original whose end is not known before it is read (a pipe). Other copies
// go in large pieces.
const bool copiesInBlocksOnly = MENDER_BLOCK_COPIES;

// The original position never passes the last 32-bit position: a copy that
// would take the byte there, from an original that holds every byte up to
// it, is refused like a repositioning, with the bytes it still had to copy.
[[noreturn]] void failCopyPastLastPosition(int32_t left) {
    failWith(exitPositionRefused, "Could not position on original file (skip %ld).\n", static_cast<long>(left));
}

// A new file beyond the 32-bit positions is refused as a write that fails.
void writeOutputBlock(OutputWriter& output, const uint8_t* bytes, int32_t length) {
    if (length > INT32_MAX - output.position || !writeOutput(output, bytes, length))
        failOutputWrite();
}

void copyInBlocks(OriginalReader& original, OutputWriter& output, int32_t length) {
    uint8_t copyBuffer[copyBlockSize];
    for (; length > 0; length -= copyBlockSize) {
        const int32_t block = length < copyBlockSize ? length : copyBlockSize;
        if (verbosity == 3)
            traceOperation(output, original.position, "~~~", length);
        if (readOriginal(original, copyBuffer, block) != block) {
            // Where the end is known, it must lie at the last position (a
            // file may be positioned past its end without reading); a stream
            // of unknown end (a pipe) got there by reading every byte.
            if (original.position == INT32_MAX && (original.end < 0 || original.end == INT32_MAX))
                failCopyPastLastPosition(length);
            failOriginalRead();
        }
        writeOutputBlock(output, copyBuffer, block);
    }
}

// How far a copy block by block gets: it stops at the first block that the
// original cannot fill (code 8) or whose end would pass the last 32-bit
// position of the output (code 9), the former where both fall on one block,
// having written the blocks before. `reach` bytes are written, then the
// program ends with `failure` unless it is 0.
struct CopyReach {
    int32_t reach;
    int16_t failure;
};

CopyReach reachOfCopy(int32_t length, int32_t originalLeft, int32_t outputLeft) {
    CopyReach copy = {length, 0};
    if (originalLeft < length)
        copy = {originalLeft - originalLeft % copyBlockSize, exitOriginalReadFailed};
    if (outputLeft < length && outputLeft - outputLeft % copyBlockSize < copy.reach)
        copy = {outputLeft - outputLeft % copyBlockSize, exitOutputWriteFailed};
    return copy;
}

// Straight into the output's buffers, which go out without the bytes being
// copied again: a copy longer than the window reads past it, a shorter one
// through it.
void copyInPieces(OriginalReader& original, OutputWriter& output, int32_t length, int32_t originalLeft) {
    const CopyReach copy = reachOfCopy(length, originalLeft, INT32_MAX - output.position);
    const bool longCopy = length >= original.capacity;
    for (int32_t left = copy.reach; left > 0;) {
        if (outputRoom(output) == 0 && !writeHeldOutput(output))
            failOutputWrite();
        const int32_t room = outputRoom(output);
        const int32_t piece = left < room ? left : room;
        const int32_t got = longCopy ? readOriginalStraight(original, outputTarget(output), piece)
                                     : readOriginal(original, outputTarget(output), piece);
        // Short of the end known at the start: the original shrank or failed.
        if (got != piece)
            failOriginalRead();
        keepOutput(output, piece);
        left -= piece;
    }
    if (copy.failure == exitOriginalReadFailed) {
        if (original.end == INT32_MAX)
            failCopyPastLastPosition(length - copy.reach);
        failOriginalRead();
    }
    if (copy.failure == exitOutputWriteFailed)
        failOutputWrite();
}

}  // namespace

void copyFromOriginal(OriginalReader& original, OutputWriter& output, int32_t length) {
    const int32_t originalLeft = originalBytesLeft(original);
    if (copiesInBlocksOnly || verbosity == 3 || originalLeft < 0)
        copyInBlocks(original, output, length);
    else if (length > 0)
        copyInPieces(original, output, length, originalLeft);
}
