// The driver's interrupt entry, the address its vector holds while resident.
// It runs on the caller's stack, whose segment is not the driver's and whose
// ESP may carry a non-zero upper half. Compiled code addresses its frame
// through all of ESP, so the entry gives it a zero-extended ESP and puts the
// caller's upper half back before returning.
//
// Saved here: EAX, ECX and EDX, which compiled code may change, DS and ES,
// which the entry loads, and the upper half of ESP. EBX, ESI, EDI and EBP are
// kept by the compiled code itself, as its calling convention requires; the
// caller's flags come back through IRET.
//
// The driver is a tiny-model program: its code and data share one segment, so
// the CS of the vector is the driver's data segment.
//
// In between it makes handleTicInterrupt's three calls (tic_interrupt.h)
// itself, keeping the answer to the request bytes on the stack as one word.
// whldrv.ld places .resident.entry first in the resident part.
    .code16
    .section .resident.entry, "ax", @progbits
    .globl ticInterruptEntry
ticInterruptEntry:
    pushl %eax
    pushl %ecx
    pushl %edx
    pushw %ds
    pushw %es
    pushl %esp                  // the caller's ESP, of which only the upper
    popw %ax                    // half stays: SP comes back by itself
    cld
    pushw %cs
    popw %ds
    pushw %cs
    popw %es
    movzwl %sp, %esp
    calll takeRequests
    pushw %ax                   // the answer, across the builder
    calll buildTicCommand
    popw %ax
    calll answerRequests
    pushw %sp                   // SP under the upper half (PUSH SP stores SP as
    popl %esp                   // it was before the push) makes the caller's
    popw %ax                    // ESP less the 2 bytes of that half; a 16-bit
                                // pop moves SP alone
    popw %es
    popw %ds
    popl %edx
    popl %ecx
    popl %eax
    iret

    .section .note.GNU-stack, "", @progbits
