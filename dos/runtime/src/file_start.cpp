#include <dos_path.h>

// Four INT 21h calls in one block, in two thirds of the bytes that the
// wrappers of int21_asm.h take (MENDER.COM's segment is nearly full): open for
// reading (3D00h), the device information (4400h; bit 7 of DX marks a
// device, which is closed unread), read (3Fh), close (3Eh). A failed call
// reads nothing.
extern "C" uint16_t readDiskFileStart(const char* name, void* buffer, uint16_t size) {
    uint16_t count;
    asm volatile(
        "mov $0x3D00, %%ax\n\t"
        "int $0x21\n\t"
        "jc 3f\n\t"
        "mov %%ax, %%bx\n\t"
        "mov $0x4400, %%ax\n\t"
        "int $0x21\n\t"
        "jc 2f\n\t"
        "test $0x80, %%dl\n\t"
        "jnz 2f\n\t"
        "mov %%si, %%dx\n\t"
        "mov $0x3F, %%ah\n\t"
        "int $0x21\n\t"
        "jnc 1f\n"
        "2:\n\t"
        "xor %%ax, %%ax\n"
        "1:\n\t"
        "push %%ax\n\t"
        "mov $0x3E, %%ah\n\t"
        "int $0x21\n\t"
        "pop %%ax\n\t"
        "jmp 4f\n"
        "3:\n\t"
        "xor %%ax, %%ax\n"
        "4:"
        : "=a"(count), "+d"(name)
        : "c"(size), "S"(buffer)
        : "bx", "memory", "cc");
    return count;
}
