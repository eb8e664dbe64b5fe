/*
 * Opens the destination of the patch, writes to it until the first failure, which sticks, and
 * closes or removes it at the end. A named descriptor is closed here, standard output is not. The
 * name is kept as a pointer, so its string must last until a possible discard.
 */
#include "patch_output.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "input_file.h"

namespace {

// Comparing device and inode also catches an input reached by another path or a hard link.
bool sameFile(const struct stat& output, const InputFile& input) {
    struct stat file;
    return input.identity(file) && file.st_dev == output.st_dev && file.st_ino == output.st_ino;
}

}  // namespace

PatchOutput::~PatchOutput() {
    if (named_ && descriptor_ >= 0)
        close(descriptor_);
}

PatchOutput::Opened PatchOutput::open(const char* name, const InputFile& original, const InputFile& changed) {
    name_ = name;
    named_ = strcmp(name, "-") != 0;
    descriptor_ = named_ ? ::open(name, O_WRONLY | O_CREAT, 0666) : STDOUT_FILENO;
    struct stat status;
    if (descriptor_ < 0 || fstat(descriptor_, &status) != 0)
        return notOpened;
    if (sameFile(status, original) || sameFile(status, changed))
        return isAnInput;
    // Set only after the input check, so that discard cannot unlink an input.
    regular_ = S_ISREG(status.st_mode);
    if (named_ && regular_ && ftruncate(descriptor_, 0) != 0)
        return notOpened;
    return opened;
}

bool PatchOutput::write(const uint8_t* bytes, size_t length) {
    while (!failed_ && length > 0) {
        ssize_t written = ::write(descriptor_, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, or the loop could repeat without progress.
        if (written <= 0) {
            failed_ = true;
            break;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return !failed_;
}

bool PatchOutput::finish() {
    if (named_) {
        if (close(descriptor_) != 0)
            failed_ = true;
        // Keeps the destructor from closing it again, even when close failed.
        descriptor_ = -1;
    }
    return !failed_;
}

void PatchOutput::discard() {
    if (named_ && regular_)
        unlink(name_);
}
