// Each routine lands in a section of its own (.text.memset, ...), so a linker
// script can pull exactly the ones resident code needs. The block routines
// take DS:SI and ES:DI with a 16-bit count and touch no memory through SS.
#include <stdint.h>
#include <string.h>

extern "C" {

// Four bytes a step, then the last one to three: half the time of byte
// steps in DOSBox, and less on a real 386.
void* memset(void* target, int value, size_t count) {
    void* cursor = target;
    size_t words = count >> 2;
    const uint32_t fill = static_cast<uint8_t>(value) * 0x01010101u;
    asm volatile("rep stosl\n\tmovl %k[rest], %%ecx\n\trep stosb"
                 : "+D"(cursor), "+c"(words)
                 : "a"(fill), [rest] "r"(count & 3)
                 : "memory");
    return target;
}

void* memcpy(void* target, const void* source, size_t count) {
    void* cursor = target;
    size_t words = count >> 2;
    asm volatile("rep movsl\n\tmovl %k[rest], %%ecx\n\trep movsb"
                 : "+D"(cursor), "+S"(source), "+c"(words)
                 : [rest] "r"(count & 3)
                 : "memory");
    return target;
}

void* memmove(void* target, const void* source, size_t count) {
    if (target <= source || static_cast<const uint8_t*>(source) + count <= target) {
        // Forward byte steps are safe for any overlap with the target below.
        void* cursor = target;
        asm volatile("rep movsb" : "+D"(cursor), "+S"(source), "+c"(count) : : "memory");
        return target;
    }
    // Overlap with the target above the source: copy from the last byte down.
    void* last = static_cast<uint8_t*>(target) + count - 1;
    const void* sourceLast = static_cast<const uint8_t*>(source) + count - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(last), "+S"(sourceLast), "+c"(count) : : "memory");
    return target;
}

int memcmp(const void* a, const void* b, size_t count) {
    const uint8_t* left = static_cast<const uint8_t*>(a);
    const uint8_t* right = static_cast<const uint8_t*>(b);
    for (; count > 0; --count, ++left, ++right) {
        if (*left != *right)
            return *left - *right;
    }
    return 0;
}

// One instruction searches the whole area.
void* memchr(const void* area, int value, size_t count) {
    if (count == 0)
        return nullptr;
    const void* cursor = area;
    bool found;
    asm volatile("repne scasb"
                 : "+D"(cursor), "+c"(count), "=@ccz"(found)
                 : "a"(static_cast<uint8_t>(value))
                 : "memory");
    // The search stops one byte past the match.
    return found ? const_cast<uint8_t*>(static_cast<const uint8_t*>(cursor)) - 1 : nullptr;
}

size_t strlen(const char* text) {
    const char* end = text;
    while (*end != '\0')
        ++end;
    return static_cast<size_t>(end - text);
}

int strncmp(const char* a, const char* b, size_t count) {
    for (; count > 0; --count, ++a, ++b) {
        const uint8_t left = static_cast<uint8_t>(*a);
        const uint8_t right = static_cast<uint8_t>(*b);
        if (left != right || left == 0)
            return left - right;
    }
    return 0;
}

int strcmp(const char* a, const char* b) {
    return strncmp(a, b, SIZE_MAX);
}

char* strchr(const char* text, int c) {
    for (;; ++text) {
        if (*text == static_cast<char>(c))
            return const_cast<char*>(text);
        if (*text == '\0')
            return nullptr;
    }
}

char* strrchr(const char* text, int c) {
    const char* found = nullptr;
    for (;; ++text) {
        if (*text == static_cast<char>(c))
            found = text;
        if (*text == '\0')
            return const_cast<char*>(found);
    }
}

}  // extern "C"
