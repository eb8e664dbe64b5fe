; BREAKER.COM: DOS's break exit in the middle of a program, for tests. DOS
; raises INT 23h when it notices Ctrl-C or Ctrl-Break during one of a
; program's calls, and the program's handler there decides what happens;
; DOSBox 0.74 never raises it. BREAKER raises it itself, once, from within a
; keyboard status call, as DOS does from within a call that checks for a
; break.
;
;   BREAKER N      stays resident on INT 16h and raises INT 23h within the
;                  Nth call of function 01h from now (N from 1 to 65535),
;                  before passing it on; every other call is only passed on
;   BREAKER /U     prints "raised 1" when it raised the break ("raised 0"
;                  when not yet), puts INT 16h back and leaves
cpu 386
org 100h

start:
        jmp     near transient

handler:
        cmp     ah, 01h
        jne     .pass
        cmp     word [cs:callsLeft], 0
        je      .pass
        dec     word [cs:callsLeft]
        jnz     .pass
        mov     byte [cs:raised], 1
        int     23h
.pass:
        jmp     far [cs:oldVector]
oldVector dd 0
callsLeft dw 0
raised    db 0
signature db 'BREAKER'
SIGNATURE_BYTES equ $ - signature
residentEnd:

transient:
        cld
        mov     si, 81h
        call    nextToken
        jc      usage
        cmp     word [di], '/u'
        je      leave
        cmp     word [di], '/U'
        je      leave
        mov     si, di
        call    parseDecimal
        jc      usage
        test    eax, eax
        jz      usage
        cmp     eax, 0FFFFh
        ja      usage
        mov     [callsLeft], ax
        call    findBreaker
        je      alreadyThere
        mov     [oldVector], bx
        mov     [oldVector+2], es
        mov     ax, 2516h
        mov     dx, handler
        int     21h
        mov     es, [2Ch]
        mov     ah, 49h
        int     21h
        mov     dx, (residentEnd - $$ + 100h + 15) / 16
        mov     ax, 3100h
        int     21h

; ES:BX = vector 16h; ZF set when a BREAKER's handler is there.
findBreaker:
        mov     ax, 3516h
        int     21h
        cmp     bx, handler
        jne     .done
        mov     si, signature
        mov     di, si
        mov     cx, SIGNATURE_BYTES
        repe    cmpsb                   ; DS:SI against ES:DI
.done:
        ret

leave:
        call    findBreaker
        jne     noBreaker
        mov     dx, msgRaised0
        cmp     byte [es:raised], 0
        je      .print
        mov     dx, msgRaised1
.print:
        call    print
        push    ds
        lds     dx, [es:oldVector]
        mov     ax, 2516h
        int     21h
        pop     ds
        mov     ah, 49h
        int     21h                     ; ES = BREAKER's PSP
        mov     ax, 4C00h
        int     21h

usage:
        mov     dx, msgUsage
        jmp     fail
alreadyThere:
        mov     dx, msgThere
        jmp     fail
noBreaker:
        mov     dx, msgNone
fail:
        call    print
        mov     ax, 4C01h
        int     21h

%include "text.inc"

msgUsage   db 'usage: BREAKER N|/U', 13, 10, '$'
msgThere   db 'BREAKER: already resident', 13, 10, '$'
msgNone    db 'BREAKER: not resident', 13, 10, '$'
msgRaised0 db 'raised 0', 13, 10, '$'
msgRaised1 db 'raised 1', 13, 10, '$'
