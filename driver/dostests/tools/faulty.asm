; FAULTY.COM: a resident handler with faults on purpose, to show that the game
; stand-in notices them. It hooks vector 60h with a handler that gives back
; ESI, FS and the direction flag changed and leaves 6 bytes of its own on the
; caller's stack, and prints "-externdriver N" for its block, whose first
; word names the vector as a driver's block does.
cpu 386
org 100h

start:
        jmp     install

block   dw 60h
        times 88 db 0

handler:
        push    ax                      ; 6 bytes of the caller's stack
        push    ax
        push    ax
        add     sp, 6
        ror     esi, 16                 ; upper half of ESI swapped in
        mov     fs, [cs:block]          ; FS not restored
        std
        retf    2                       ; the flags as they are now: DF set

install:
        mov     ax, 2560h
        mov     dx, handler
        int     21h
        mov     dx, msgParameter
        call    print
        movzx   eax, word [2Ch]         ; free the environment
        mov     es, ax
        mov     ah, 49h
        int     21h
        mov     ax, cs
        movzx   eax, ax
        shl     eax, 4
        add     eax, block
        call    formatDecimal
        call    print
        mov     dx, msgNewLine
        call    print
        mov     ah, 3Eh                 ; the output file is complete
        mov     bx, 1
        int     21h
        mov     dx, (install - start + 100h + 15) / 16
        mov     ax, 3100h
        int     21h

%include "text.inc"

msgParameter db '-externdriver $'
msgNewLine   db 13, 10, '$'
