// INT 21h services used by the runtime, as small inline-assembly wrappers.
// Buffers and names are offsets in DS, which equals ES and SS in a .COM
// program.
#pragma once
#include <stdint.h>

namespace dos {

inline uint16_t offsetOf(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Carry clear: `value` is the call's result. Carry set: `value` is DOS's error code.
struct Result {
    uint16_t value;
    bool failed;
};

enum : uint8_t { openForReading = 0x00 };
enum : uint8_t { fromStart = 0, fromCurrent = 1, fromEnd = 2 };

inline Result openFile(const char* name, uint8_t access) {
    Result r;
    asm volatile("int $0x21"
                 : "=a"(r.value), "=@ccc"(r.failed)
                 : "a"(static_cast<uint16_t>(0x3D00 | access)), "d"(offsetOf(name))
                 : "memory");
    return r;
}

// Creates the file, or empties it if it exists.
inline Result createFile(const char* name) {
    Result r;
    asm volatile("int $0x21"
                 : "=a"(r.value), "=@ccc"(r.failed)
                 : "a"(static_cast<uint16_t>(0x3C00)), "c"(static_cast<uint16_t>(0)), "d"(offsetOf(name))
                 : "memory");
    return r;
}

inline bool closeHandle(uint16_t handle) {
    uint16_t ax;
    bool failed;
    asm volatile("int $0x21" : "=a"(ax), "=@ccc"(failed) : "a"(static_cast<uint16_t>(0x3E00)), "b"(handle));
    return !failed;
}

inline Result readHandle(uint16_t handle, void* buffer, uint16_t count) {
    Result r;
    asm volatile("int $0x21"
                 : "=a"(r.value), "=@ccc"(r.failed)
                 : "a"(static_cast<uint16_t>(0x3F00)), "b"(handle), "c"(count), "d"(offsetOf(buffer))
                 : "memory");
    return r;
}

inline Result writeHandle(uint16_t handle, const void* buffer, uint16_t count) {
    Result r;
    asm volatile("int $0x21"
                 : "=a"(r.value), "=@ccc"(r.failed)
                 : "a"(static_cast<uint16_t>(0x4000)), "b"(handle), "c"(count), "d"(offsetOf(buffer))
                 : "memory");
    return r;
}

// Moves the handle's file pointer; gives the new position from the start.
inline bool seekHandle(uint16_t handle, uint8_t origin, int32_t offset, int32_t& position) {
    uint16_t low;
    uint16_t high;
    bool failed;
    asm volatile("int $0x21"
                 : "=a"(low), "=d"(high), "=@ccc"(failed)
                 : "a"(static_cast<uint16_t>(0x4200 | origin)), "b"(handle),
                   "c"(static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16)), "d"(static_cast<uint16_t>(offset)));
    position = static_cast<int32_t>(static_cast<uint32_t>(high) << 16 | low);
    return !failed;
}

// IOCTL get device information: bit 7 of the result is set for a character device.
inline bool isCharacterDevice(uint16_t handle) {
    uint16_t ax;
    uint16_t info;
    bool failed;
    asm volatile("int $0x21" : "=a"(ax), "=d"(info), "=@ccc"(failed) : "a"(static_cast<uint16_t>(0x4400)), "b"(handle));
    return !failed && (info & 0x80) != 0;
}

// Function 60h: the fully qualified name of a path as DOS resolves it (drive,
// folders, SUBST and the current folder), into a buffer of 128 bytes.
inline bool resolvePath(const char* name, char* fullName) {
    uint16_t ax;
    bool failed;
    asm volatile("int $0x21"
                 : "=a"(ax), "=@ccc"(failed)
                 : "a"(static_cast<uint16_t>(0x6000)), "S"(offsetOf(name)), "D"(offsetOf(fullName))
                 : "memory");
    return !failed;
}

[[noreturn]] inline void terminate(uint8_t code) {
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | code)));
    __builtin_unreachable();
}

}  // namespace dos
