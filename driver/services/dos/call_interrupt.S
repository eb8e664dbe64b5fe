// callInterrupt for DOS: void callInterrupt(uint8_t number, Registers& regs),
// number in AL and the record's offset in DX (regparm). Resident (the
// .resident sections): the resident code polls the mouse driver through it
// and calls DOS through it, on its caller's stack, so it keeps nothing in
// memory but that stack and the record, and pushes as little as it can.
// The program is a tiny-model one, so DS is CS, here and in the transient
// code: the data segment comes back from CS rather than from the stack.
//
// INT takes its number from the code, so the call is made by hand: the
// vector's address and the flags go on the stack, interrupts are masked as
// INT masks them, and a far call through the stacked address completes the
// frame INT would have made. The handler's IRET takes the flags back and
// returns to the instruction after the far call.
    .code16
    .section .resident.callInterrupt, "ax", @progbits
    .globl callInterrupt
callInterrupt:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movw %dx, %si
    pushw %si
    xorw %bx, %bx
    movw %bx, %es
    movb %al, %bl
    shlw $2, %bx
    pushl %es:(%bx)             // the vector, from the table at 0000:0000
    pushfw
    cli
    // Every register but the flags from the record at DS:SI, word by word
    // (the direction flag is clear); AX, then SI and DS, last.
    lodsw                       // ax: loaded at the end
    lodsw
    xchgw %ax, %bx
    lodsw
    xchgw %ax, %cx
    lodsw
    xchgw %ax, %dx
    lodsw
    xchgw %ax, %bp
    lodsw
    pushw %ax                   // si
    lodsw
    xchgw %ax, %di
    lodsw
    pushw %ax                   // ds
    lodsw
    movw %ax, %es
    movw -18(%si), %ax
    popw %ds
    popw %si
    lcall *%ss:2(%esp)          // ESP is zero-extended wherever this runs
    leal 4(%esp), %esp          // drops the vector and leaves the flags alone

    pushfw
    pushw %es
    pushw %ds
    pushw %di
    // 0 di, 2 ds, 4 es, 6 flags as returned; 8 the record's offset.
    movw %sp, %di
    pushw %cs
    popw %es
    movw %ss:8(%di), %di
    cld                         // compiled code relies on a clear direction flag
    stosw                       // in record order: ax bx cx dx bp si di ds es flags
    xchgw %ax, %bx              // one byte each: the registers are spent once stored
    stosw
    xchgw %ax, %cx
    stosw
    xchgw %ax, %dx
    stosw
    xchgw %ax, %bp
    stosw
    xchgw %ax, %si
    stosw
    popw %ax
    stosw
    popw %ax
    stosw
    popw %ax
    stosw
    popw %ax
    stosw
    popw %ax                    // the record's offset
    pushw %cs                   // ES holds our DS already, as compiled code needs
    popw %ds
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

// void releaseOwnMemory(uint16_t segment), the segment in AX (regparm). DOS
// changes no register but AX and the flags; ES comes back from CS, as
// compiled code needs it. Nothing is stored: the program's data went with the
// block.
    .section .resident.releaseOwnMemory, "ax", @progbits
    .globl releaseOwnMemory
releaseOwnMemory:
    movw %ax, %es
    movb $0x49, %ah
    int $0x21
    pushw %cs
    popw %es
    retl

// uint8_t isMouseDriverPresent(): AL = 0 when vector 33h holds 0000:0000 or
// leads to a bare IRET, else 1. Straight from the table at 0000:0000: no DOS
// on a game's tic. ES comes back as DS, as compiled code needs it.
    .section .resident.isMouseDriverPresent, "ax", @progbits
    .globl isMouseDriverPresent
isMouseDriverPresent:
    pushw %bx
    xorw %ax, %ax
    movw %ax, %es
    lesw %es:0x33*4, %bx        // ES:BX = vector 33h
    movw %es, %dx
    orw %bx, %dx
    jz 1f
    cmpb $0xCF, %es:(%bx)
    je 1f
    incw %ax
1:  pushw %ds
    popw %es
    popw %bx
    retl

    .section .note.GNU-stack, "", @progbits
