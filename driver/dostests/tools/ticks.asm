; TICKS.COM: prints the BIOS timer tick count at 0040:006Ch, "ticks N", 18.2
; a second since midnight: two runs around a program time it by the DOS
; machine's own clock, for benchmarks.
cpu 386
org 100h

start:
        push    0040h
        pop     es
        mov     eax, [es:006Ch]
        push    eax
        mov     dx, msgLead
        call    print
        pop     eax
        call    formatDecimal
        call    print
        mov     dx, msgTail
        call    print
        mov     ax, 4C00h
        int     21h

%include "text.inc"

msgLead   db 'ticks $'
msgTail   db 13, 10, '$'
