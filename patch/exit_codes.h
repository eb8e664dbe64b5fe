// Exit codes of mender. Scripts test them, so the values never change.
#pragma once

enum MenderExitCode {
    exitPatched = 0,
    exitUsageShown = 2,
    exitOriginalNotOpened = 3,
    exitPatchNotOpened = 4,
    exitOutputNotOpened = 5,
    exitPositionRefused = 6,
    exitLengthTooWide = 7,
    exitOriginalReadFailed = 8,
    exitOutputWriteFailed = 9,
    exitPatchTruncated = 10,
    // 11 is mendiff's (an input too large): a code that both programs have
    // means the same in both.
    exitOriginalMismatch = 12,  // not the original the check line names
    exitPatchDamaged = 13,      // the new file is not the one the check line names, or the line is damaged
    exitNotAPatch = 14,         // bytes, but no operation and no check line
    exitPatchReadFailed = 15,
};
