/*
 * Maps anonymous memory, which the kernel hands out zeroed, and unmaps it on replacement or
 * destruction.
 */
#include "large_memory.h"

#include <sys/mman.h>

#include <new>

LargeMemory::~LargeMemory() {
    if (data_ != nullptr)
        munmap(data_, length_);
}

void LargeMemory::allocate(size_t bytes) {
    if (data_ != nullptr)
        munmap(data_, length_);
    const size_t hugePage = 2 << 20;
    // Rounds up to whole 2 MiB pages: 3 MiB becomes 4 MiB, and 0 stays 0 and maps nothing.
    length_ = (bytes + hugePage - 1) / hugePage * hugePage;
    data_ = length_ == 0 ? nullptr : mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data_ == MAP_FAILED) {
        // The destructor must not unmap MAP_FAILED.
        data_ = nullptr;
        throw std::bad_alloc();
    }
    if (data_ != nullptr)
        madvise(data_, length_, MADV_HUGEPAGE);
}
