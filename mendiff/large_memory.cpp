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
    // Below a few huge pages the rounding would cost more memory than the
    // translations save.
    const size_t hugePage = 2 << 20, page = 4096;
    const bool huge = bytes >= 16 * hugePage;
    const size_t unit = huge ? hugePage : page;
    length_ = (bytes + unit - 1) / unit * unit;
    data_ = length_ == 0 ? nullptr : mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data_ == MAP_FAILED) {
        data_ = nullptr;
        throw std::bad_alloc();
    }
    if (data_ == nullptr)
        return;
    if (huge)
        madvise(data_, length_, MADV_HUGEPAGE);
    // Every page is taken here, by one thread: threads that each take the
    // pages they first write wait on each other for the page tables.
    volatile char* touched = static_cast<char*>(data_);
    for (size_t at = 0; at < length_; at += unit) touched[at] = 0;
}
