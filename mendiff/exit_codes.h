// Exit codes of mendiff. Scripts test them, so the values never change; the
// codes that mender also has mean the same there.
#pragma once

enum MendiffExitCode {
    exitWritten = 0,
    exitUsage = 2,
    exitOriginalNotRead = 3,
    exitNewNotRead = 4,
    exitPatchNotOpened = 5,  // also: the patch file is one of the two inputs
    exitPatchWriteFailed = 9,
    exitTooLarge = 11,  // a file beyond the patch format's 32-bit positions
};
