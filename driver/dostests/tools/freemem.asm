; FREEMEM.COM: prints the largest free memory block that DOS can hand out,
; "largest free block: N paragraphs", for comparing before and after.
; It first cuts its own block down to what it needs, so that its figure is
; the same from run to run wherever nothing else changed.
cpu 386
org 100h

KEPT_PARAS equ 20h

start:
        mov     sp, KEPT_PARAS * 16
        mov     ah, 4Ah
        mov     bx, KEPT_PARAS
        int     21h                     ; ES = PSP at start
        mov     ah, 48h
        mov     bx, 0FFFFh
        int     21h                     ; fails, BX = largest free block
        mov     [largest], bx
        mov     dx, msgLead
        call    print
        mov     ax, [largest]
        call    printNumber
        mov     dx, msgTail
        call    print
        mov     ax, 4C00h
        int     21h

%include "text.inc"

msgLead   db 'largest free block: $'
msgTail   db ' paragraphs', 13, 10, '$'
largest   dw 0
