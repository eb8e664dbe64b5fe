// The patch file of mendiff: a file by name or standard output ("-"). A
// named regular file is written as a temporary file beside it and renamed
// into place only when it is whole, so that an interrupted or failed run
// leaves no cut patch under that name (an older file there stays as it
// was); SIGINT, SIGTERM and SIGHUP remove the temporary file. Other named
// files (devices, pipes) are written directly.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

class InputFile;

class PatchOutput {
public:
    enum Opened { opened, notOpened, isAnInput };

    ~PatchOutput();

    // Opens the patch file, unless it is `original` or `changed` (then
    // nothing is created or changed).
    Opened open(const char* name, const InputFile& original, const InputFile& changed);
    // False once a write has failed.
    bool write(const uint8_t* bytes, size_t length);
    // Closes the patch and puts a temporary file in its place; false when a
    // write, the close or the rename failed (the temporary file is removed
    // then).
    bool finish();

private:
    bool openTemporary(const std::string& target);
    void removeTemporary();

    int descriptor_ = -1;
    bool named_ = false;
    bool failed_ = false;
    std::string target_;     // where a temporary file goes when whole
    std::string temporary_;  // empty when the patch is written directly
};
