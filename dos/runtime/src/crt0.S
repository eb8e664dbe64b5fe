// Entry of a .COM program. DOS starts it at CS:0100 with CS = DS = ES = SS =
// the PSP segment. The first byte is a jump in .text.entry, so a linker
// script may place resident code directly behind it.
    .code16gcc

    .globl runtimePsp
    .set runtimePsp, 0

    .section .text.entry, "ax", @progbits
    .globl _start
_start:
    jmp runtimeEntry

    .section .text.crt0, "ax", @progbits
runtimeEntry:
    cld
    // Paragraphs DOS gave us: top of memory (PSP word 2) minus our segment.
    movw 0x02, %ax
    movw %cs, %dx
    subw %dx, %ax
    cmpw $__memory_paragraphs, %ax
    jb notEnoughMemory
    // Compiled code addresses the stack through all of ESP.
    movl $__stack_top, %esp
    calll runtimeStart          // gives argc
    pushl $runtimeArguments
    pushl %eax
    calll main
    pushl %eax
    calll exit

notEnoughMemory:
    movw $notEnoughMemoryText, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4CFF, %ax
    int $0x21

    .section .rodata.crt0, "a", @progbits
notEnoughMemoryText:
    .ascii "Not enough memory\r\n$"

    .section .note.GNU-stack, "", @progbits
