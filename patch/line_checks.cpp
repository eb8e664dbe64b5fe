/*
 * Holds the sizes and CRC-32s of a run's files against those in the patch's check line.
 * readLineChecks has to come first: it fills the expected values that the other two compare with,
 * and clears originalChecked, which checkOriginal sets once size and CRC-32 both match and
 * checkNewFile reads to word its report. Neither of those two looks at `held`, so heeding it is
 * left to the caller.
 */
#include "line_checks.h"

#include "crc32.h"
#include "end_program.h"
#include "exit_codes.h"
#include "patch_applier.h"
#include "trace_lines.h"

void readLineChecks(LineChecks& checks, const uint8_t* patchStart, int32_t count, bool wanted) {
    const CheckLineFound found = readCheckLine(patchStart, count, checks.expected);
    if (found == damagedCheckLine && wanted)
        failWith(exitPatchDamaged, "Patch check line is damaged.\n");
    // A damaged line that is not wanted gets here too and counts as no line at all.
    checks.lineFound = found == checkLineRead;
    checks.held = checks.lineFound && wanted;
    checks.originalChecked = false;
}

void checkOriginal(LineChecks& checks, FILE* original, uint8_t* buffer, int32_t size) {
    // Where the stream has no position, it has no way back either.
    const int64_t start = ftell(original);
    if (start < 0 || fseek(original, 0, SEEK_END) != 0)
        return;
    // The size first: a wrong original is mostly one of another size, and
    // that is found without reading it.
    const int64_t length = ftell(original) - start;
    // Both count from where the stream stood: begun at byte 100 of a 1100-byte file, the length is
    // 1000.
    if (length != checks.expected.originalSize) {
        failWith(exitOriginalMismatch, "Original file does not match the patch: %ld bytes, expected %ld.\n",
                 static_cast<long>(length), static_cast<long>(checks.expected.originalSize));
    }
    if (fseek(original, static_cast<long>(start), SEEK_SET) != 0)
        failOriginalRead();
    uint32_t crc = 0;
    for (int32_t got; (got = static_cast<int32_t>(fread(buffer, 1, size, original))) > 0;)
        crc = crc32Update(crc, buffer, got);
    // fread gives 0 at the end and on failure alike, so only ferror tells a CRC-32 of the whole
    // file from one cut short. The loop leaves the stream at its end, hence the way back.
    if (ferror(original) || fseek(original, static_cast<long>(start), SEEK_SET) != 0)
        failOriginalRead();
    if (crc != checks.expected.originalCrc) {
        failWith(exitOriginalMismatch, "Original file does not match the patch: CRC-32 %08lx, expected %08lx.\n",
                 static_cast<unsigned long>(crc), static_cast<unsigned long>(checks.expected.originalCrc));
    }
    checks.originalChecked = true;
}

void checkNewFile(const LineChecks& checks, int32_t size, uint32_t crc) {
    const CheckLine& expected = checks.expected;
    if (size != expected.newSize) {
        endEofLine(stderr);
        failWith(exitPatchDamaged, "Patch result does not match: %ld bytes, expected %ld (patch cut or damaged).\n",
                 static_cast<long>(size), static_cast<long>(expected.newSize));
    }
    if (crc != expected.newCrc) {
        endEofLine(stderr);
        failWith(exitPatchDamaged,
                 "Patch result does not match: CRC-32 %08lx, expected %08lx (patch cut or damaged).\n",
                 static_cast<unsigned long>(crc), static_cast<unsigned long>(expected.newCrc));
    }
    // Verbosity 0 silences only the report of success; both comparisons are already made.
    if (verbosity == 0)
        return;
    endEofLine(messageStream);
    if (checks.originalChecked) {
        fprintf(messageStream, "Checked: original %ld bytes, CRC-32 %08lx; new file %ld bytes, CRC-32 %08lx.\n",
                static_cast<long>(expected.originalSize), static_cast<unsigned long>(expected.originalCrc),
                static_cast<long>(size), static_cast<unsigned long>(crc));
    } else {
        fprintf(messageStream, "Checked: new file %ld bytes, CRC-32 %08lx; original from a pipe, not checked.\n",
                static_cast<long>(size), static_cast<unsigned long>(crc));
    }
}
