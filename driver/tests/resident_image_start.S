// A stand-in start for the RESIDENT.COM measuring image: the resident part laid
// out exactly as in WHLDRV.COM, without the installer. It is never run.
    .code16
    .section .text.entry, "ax", @progbits
    .globl _start
_start:
    int $0x20

    .section .note.GNU-stack, "", @progbits
