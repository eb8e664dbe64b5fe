; FREEMEM.COM: prints the largest free memory block that DOS can hand out,
; "largest free block: N paragraphs", for comparing before and after.
; It first cuts its own block down to what it needs, so that its figure is
; the same from run to run wherever nothing else changed.
cpu 386
org 100h

KEPT_PARAS  equ 40h
; The stack sits at the top of the kept block, above the image: room for the
; program's own calls and for hardware interrupts that arrive meanwhile, which
; push onto this stack too. (With 13 bytes a timer tick at the wrong moment
; overwrote the message text.)
STACK_BYTES equ 256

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
imageEnd:

; Fails the assembly when the image leaves the stack less than STACK_BYTES.
stackRoomCheck equ 1 / ((KEPT_PARAS * 16 - STACK_BYTES) >= (imageEnd - $$ + 100h))
