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
};
