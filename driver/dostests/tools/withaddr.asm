; WITHADDR.COM: runs a program with the block address that the driver printed.
;
;   WITHADDR SOURCE PROGRAM [ARGS...]
;
; SOURCE is a text file holding the address behind "-externdriver " or
; "-control " (the driver's launch line or response-file lines). PROGRAM
; (name with extension) runs with ARGS, in which every "@" is replaced by
; the address in decimal; it inherits the standard handles. WITHADDR ends
; with PROGRAM's return code, or 1 when it could not be run.
cpu 386
org 100h

KEPT_PARAS equ 1000h

start:
        cld
        mov     si, 81h
        call    nextToken
        jc      usage
        mov     [sourceName], di
        call    nextToken
        jc      usage
        mov     [programName], di
        mov     [argsStart], si
        call    addressFromFile
        call    formatDecimal           ; the address in decimal, as text
        mov     [addressText], dx

        ; the child's command tail: ARGS with "@" replaced
        mov     si, [argsStart]
        mov     di, tail + 1
        mov     al, ' '                 ; DOS starts a tail with a blank
        stosb
.copy:
        lodsb
        cmp     al, 13
        je      .tailDone
        cmp     al, '@'
        jne     .plain
        push    si
        mov     si, [addressText]
.address:
        lodsb
        cmp     al, '$'
        je      .addressDone
        stosb
        jmp     .address
.addressDone:
        pop     si
        jmp     .copy
.plain:
        stosb
        jmp     .copy
.tailDone:
        mov     byte [di], 13
        mov     ax, di
        sub     ax, tail + 1
        mov     [tail], al

        mov     ah, 4Ah
        mov     bx, KEPT_PARAS
        push    cs
        pop     es
        int     21h
        mov     [paramTail+2], cs
        mov     [paramFcb1+2], cs
        mov     [paramFcb2+2], cs
        mov     [savedSP], sp
        mov     ax, 4B00h
        mov     dx, [programName]
        mov     bx, paramBlock
        int     21h
        mov     bx, cs
        mov     ss, bx
        mov     sp, [cs:savedSP]
        mov     ds, bx
        mov     es, bx
        jc      cannotRun
        mov     ah, 4Dh
        int     21h
        mov     ah, 4Ch
        int     21h

usage:
        mov     dx, msgUsage
        jmp     fail
cannotOpen:
        mov     dx, msgOpen
        jmp     fail
noAddress:
        mov     dx, msgNoAddress
        jmp     fail
cannotRun:
        mov     dx, msgRun
fail:
        call    print
        mov     ax, 4C01h
        int     21h

%include "text.inc"
%include "address.inc"

msgUsage     db 'usage: WITHADDR SOURCE PROGRAM [ARGS...]', 13, 10, '$'
msgOpen      db 'WITHADDR: cannot read the source file', 13, 10, '$'
msgNoAddress db 'WITHADDR: no block address found', 13, 10, '$'
msgRun       db 'WITHADDR: cannot run the program', 13, 10, '$'

paramBlock:
             dw 0                       ; the parent's environment
paramTail    dw tail, 0
paramFcb1    dw 5Ch, 0
paramFcb2    dw 6Ch, 0

section .bss
sourceName   resw 1
programName  resw 1
argsStart    resw 1
addressText  resw 1
savedSP      resw 1
tail         resb 130
