// Zeroed memory for the index's table, in huge pages where the system gives
// them and the table is large: it is read at random, and with 4 KiB pages
// nearly every read would also miss the address translation cache. Its
// pages are all taken at once.
#pragma once

#include <stddef.h>

class LargeMemory {
public:
    LargeMemory() = default;
    ~LargeMemory();
    LargeMemory(const LargeMemory&) = delete;
    LargeMemory& operator=(const LargeMemory&) = delete;

    // Replaces what it held by `bytes` zeroed bytes; throws std::bad_alloc.
    void allocate(size_t bytes);
    void* data() const { return data_; }

private:
    void* data_ = nullptr;
    size_t length_ = 0;
};
