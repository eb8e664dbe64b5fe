// noteBreakExit, the program's INT 23h handler (services.h). DOS raises it
// on the program's stack with the registers of the call it was making, DS
// among them: the flag is reached through CS, which in a tiny-model program
// is the data segment, and IRET returns to DOS.
    .code16
    .section .text.noteBreakExit, "ax", @progbits
    .globl noteBreakExit
noteBreakExit:
    movb $1, %cs:breakExitFlag
    iret

    .section .bss.breakExitFlag, "aw", @nobits
    .globl breakExitFlag
breakExitFlag:
    .zero 1

    .section .note.GNU-stack, "", @progbits
