// uint16_t execProgram(const char* path, void* parameterBlock)
// INT 21h 4B00h: load and run a program. Gives 0, or DOS's error code.
// DOS may return with any registers changed, SS:SP and DS included, so the
// stack pointer is kept in memory and every segment is rebuilt from CS
// (a .COM program has CS = DS = ES = SS).
    .code16gcc

    .section .text.execProgram, "ax", @progbits
    .globl execProgram
execProgram:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %edx
    movl 24(%esp), %ebx
    movl %esp, savedStackPointer
    movw $0x4B00, %ax
    int $0x21
    movw %ax, %cs:execResult
    setc %cs:execFailed
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %ss
    movl savedStackPointer, %esp
    cld
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    xorl %eax, %eax
    cmpb $0, execFailed
    je 1f
    movw execResult, %ax
1:
    retl

    .section .bss.execProgram, "aw", @nobits
savedStackPointer:
    .skip 4
execResult:
    .skip 2
execFailed:
    .skip 1

    .section .note.GNU-stack, "", @progbits
