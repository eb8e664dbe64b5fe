// The machine services of services.h for a DOS .COM program, but for those
// that call_interrupt.S and break_exit.S implement. None of them is reached
// from the resident path.
#include <stdint.h>

#include "dos_mouse_calls.h"
#include "services.h"

// Exported by the program's linker script.
extern "C" char __resident_paragraphs[];
// Set by noteBreakExit (break_exit.S), from within an interrupt.
extern "C" volatile uint8_t breakExitFlag;

// Four bytes a step, then the last one to three: the test screen copies a
// whole text screen 35 times a second.
void copyFromFar(FarPointer source, void* target, uint16_t count) {
    uint16_t doublewords = uint16_t(count >> 2);
    asm volatile(
        "pushw %%ds\n\t"
        "movw %w[segment], %%ds\n\t"
        "rep movsl\n\t"
        "movw %w[rest], %%cx\n\t"
        "rep movsb\n\t"
        "popw %%ds"
        : "+S"(source.offset), "+D"(target), "+c"(doublewords)
        : [segment] "r"(source.segment), [rest] "r"(uint16_t(count & 3))
        : "memory");
}

void copyToFar(FarPointer target, const void* source, uint16_t count) {
    uint16_t doublewords = uint16_t(count >> 2);
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[segment], %%es\n\t"
        "rep movsl\n\t"
        "movw %w[rest], %%cx\n\t"
        "rep movsb\n\t"
        "popw %%es"
        : "+S"(source), "+D"(target.offset), "+c"(doublewords)
        : [segment] "r"(target.segment), [rest] "r"(uint16_t(count & 3))
        : "memory");
}

uint8_t breakExitTaken() {
    return breakExitFlag;
}

uint8_t readPort(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
}

void writePort(uint16_t port, uint8_t value) {
    asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

uint16_t pspSegment() {
    Registers regs = {};
    regs.ax = 0x6200;
    callInterrupt(dosInterruptNumber, regs);
    return regs.bx;
}

uint16_t dataSegment() {
    uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

uint16_t dataOffsetOf(const void* object) {
    return uint16_t(reinterpret_cast<uintptr_t>(object));
}

FarPointer codeAddressOf(void (*routine)()) {
    uint16_t codeSegment;
    asm("movw %%cs, %0" : "=r"(codeSegment));
    return FarPointer{dataOffsetOf(reinterpret_cast<const void*>(routine)), codeSegment};
}

uint16_t residentParagraphs() {
    return uint16_t(reinterpret_cast<uintptr_t>(__resident_paragraphs));
}
