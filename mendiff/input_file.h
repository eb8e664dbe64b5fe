// An input of mendiff read whole into memory, by name or from standard
// input ("-").
#pragma once

#include <stdint.h>
#include <sys/stat.h>

#include <vector>

#include "operation_planner.h"

// The largest file a patch can describe: positions are signed 32-bit.
const int64_t largestFile = INT32_MAX;

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens the file; false when it cannot be opened.
    bool open(const char* name);
    // True when the file is known to be larger than `largestFile`: from its
    // size before reading, or after `read` found more.
    bool tooLarge() const { return tooLarge_; }
    // Reads the whole file; false on a read error or when it turns out too
    // large.
    bool read();

    // The content, with 8 readable bytes after its end.
    Bytes bytes() const { return Bytes{content_.data(), size_}; }
    // The file itself, for telling whether the patch would overwrite it;
    // false for pipes and terminals, which nothing overwrites.
    bool identity(struct stat& file) const;

private:
    int descriptor_ = -1;
    bool ownDescriptor_ = false;
    struct stat status_ = {};
    bool tooLarge_ = false;
    std::vector<uint8_t> content_;
    int32_t size_ = 0;
};
