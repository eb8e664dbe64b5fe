/*
 * Loads an input whole into a vector and keeps eight bytes after the content for readers that load
 * eight bytes at a time. open() must succeed before read(), which sizes its first reservation from
 * the status taken there. The descriptor stays open until the destructor, which leaves standard
 * input alone.
 */
#include "input_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

namespace {
const size_t padding = 8;
const size_t readPiece = 1 << 20;
}  // namespace

InputFile::~InputFile() {
    if (ownDescriptor_)
        close(descriptor_);
}

bool InputFile::open(const char* name) {
    if (strcmp(name, "-") == 0) {
        descriptor_ = STDIN_FILENO;
    } else {
        descriptor_ = ::open(name, O_RDONLY);
        ownDescriptor_ = descriptor_ >= 0;
    }
    if (descriptor_ < 0 || fstat(descriptor_, &status_) != 0)
        return false;
    // A pipe has no size to test here, so read() checks the running total as well.
    tooLarge_ = S_ISREG(status_.st_mode) && status_.st_size > largestFile;
    return true;
}

bool InputFile::read() {
    // A file is read into memory of its size (and one byte more, to see its
    // end); a pipe, or a file that grows, into memory that doubles.
    if (S_ISREG(status_.st_mode))
        content_.reserve(static_cast<size_t>(status_.st_size) + 1 + padding);
    size_t size = 0;
    for (;;) {
        if (content_.capacity() < size + 1 + padding)
            content_.reserve(std::max(size + readPiece + padding, 2 * content_.capacity()));
        // The padding is taken off first, so a read never fills it. The check above leaves at
        // least one byte of room; with none, a return of 0 would pass for the end of the file.
        const size_t room = std::min(readPiece, content_.capacity() - padding - size);
        content_.resize(size + room + padding);
        ssize_t got = ::read(descriptor_, content_.data() + size, room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        size += static_cast<size_t>(got);
        if (size > static_cast<size_t>(largestFile)) {
            tooLarge_ = true;
            return false;
        }
    }
    content_.resize(size + padding);
    size_ = static_cast<int32_t>(size);
    return true;
}

bool InputFile::identity(struct stat& file) const {
    file = status_;
    return S_ISREG(status_.st_mode) || S_ISBLK(status_.st_mode);
}
