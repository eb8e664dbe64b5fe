// The patch file of mendiff: a file by name or standard output ("-"). It is
// opened without emptying it first, so that a patch file that is one of the
// inputs is found out before anything is written to it.
#pragma once

#include <stddef.h>
#include <stdint.h>

class InputFile;

class PatchOutput {
public:
    enum Opened { opened, notOpened, isAnInput };

    ~PatchOutput();

    // Opens the patch file and empties it, unless it is `original` or
    // `changed` (then it is left as it was).
    Opened open(const char* name, const InputFile& original, const InputFile& changed);
    // False once a write has failed.
    bool write(const uint8_t* bytes, size_t length);
    // Closes a named file; false when a write or the close failed.
    bool finish();
    // After a failed write: a named patch file that could not be written
    // whole is removed, so that no cut patch is left to be applied.
    void discard();

private:
    const char* name_ = nullptr;
    int descriptor_ = -1;
    bool named_ = false;
    bool regular_ = false;
    bool failed_ = false;
};
