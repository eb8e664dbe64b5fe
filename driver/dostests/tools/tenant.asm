; TENANT.COM: another resident program that moves into a driver's old memory
; or elsewhere and takes its vector, for tests: its handler only counts its
; calls, so that a test can show that a stale block address never reaches it.
;
;   TENANT VV      stays resident on vector VV (hexadecimal), which must hold
;                  0000:0000, and prints "tenant SSSS handler SSSS:OOOO"
;                  (its PSP segment and its handler's address) and
;                  "-externdriver N": the address of a word that holds VV,
;                  as a driver's block begins, so that GAMESIM can call it
;   TENANT /Q VV   prints "calls N": how often the tenant on vector VV was
;                  called, found through the vector without calling it
;   TENANT /U VV   sets vector VV to 0000:0000 and frees the tenant's memory
;
; It keeps KEPT_BYTES resident, most of them never written: loaded over freed
; memory, it leaves what lay there as it was, as a program with a buffer not
; yet used does. Its image is small for the same reason.
;
; The handler lies at 0103h, behind a near jump, where WHLDRV's interrupt
; entry lies: loaded at the driver's old segment, only the handler's bytes
; tell the two apart.
cpu 386
org 100h

KEPT_BYTES equ 1000h

start:
        jmp     near transient

handler:
        inc     word [cs:calls]
        iret
calls     dw 0
vectorWord dw 0
signature db 'TENANT'
SIGNATURE_BYTES equ $ - signature

transient:
        cld
        mov     si, 81h
        call    nextToken
        jc      usage
        cmp     byte [di], '/'
        jne     .vector
        mov     al, [di+1]
        or      al, 20h
        mov     [mode], al
        call    nextToken
        jc      usage
.vector:
        mov     si, di
        call    parseHex
        jc      usage
        cmp     byte [si], 0            ; the whole token, one byte
        jne     usage
        test    ah, ah
        jnz     usage
        mov     [vectorNo], al
        mov     ah, 35h
        int     21h                     ; ES:BX
        cmp     byte [mode], 'q'
        je      query
        cmp     byte [mode], 'u'
        je      leave
        cmp     byte [mode], 0
        jne     usage

; ---- move in ----
        mov     ax, es
        or      ax, bx
        jnz     vectorTaken
        mov     al, [vectorNo]
        mov     ah, 25h
        mov     dx, handler
        int     21h
        mov     dx, msgTenant
        call    print
        mov     ax, cs
        call    printHex
        mov     dx, msgHandler
        call    print
        mov     ax, cs
        call    printHex
        mov     dx, msgColon
        call    print
        mov     ax, handler
        call    printHex
        mov     dx, msgGameLine
        call    print
        movzx   ax, byte [vectorNo]
        mov     [vectorWord], ax
        mov     ax, cs
        movzx   eax, ax
        shl     eax, 4
        add     eax, vectorWord
        call    formatDecimal
        call    print
        mov     dx, msgNewLine
        call    print
        mov     ah, 3Eh                 ; the output file is complete
        mov     bx, 1
        int     21h
        mov     es, [2Ch]
        mov     ah, 49h
        int     21h
        mov     dx, KEPT_BYTES / 16
        mov     ax, 3100h
        int     21h

; ES:BX is the vector; ZF set when a tenant's handler is there.
isTenant:
        cmp     bx, handler
        jne     .done
        mov     si, signature
        mov     di, si
        mov     cx, SIGNATURE_BYTES
        repe    cmpsb                   ; DS:SI against ES:DI
.done:
        ret

query:
        call    isTenant
        jne     noTenant
        mov     ax, [es:calls]
        push    ax
        mov     dx, msgCalls
        call    print
        pop     ax
        call    printNumber
        mov     dx, msgNewLine
        call    print
        jmp     done

leave:
        call    isTenant
        jne     noTenant
        push    ds
        xor     dx, dx
        mov     ds, dx
        mov     al, [cs:vectorNo]
        mov     ah, 25h
        int     21h                     ; DS:DX = 0000:0000
        pop     ds
        mov     ah, 49h
        int     21h                     ; ES = the tenant's PSP
done:
        mov     ax, 4C00h
        int     21h

usage:
        mov     dx, msgUsage
        jmp     fail
vectorTaken:
        mov     dx, msgTaken
        jmp     fail
noTenant:
        mov     dx, msgNoTenant
fail:
        call    print
        mov     ax, 4C01h
        int     21h

%include "text.inc"

msgUsage    db 'usage: TENANT [/Q|/U] VV', 13, 10, '$'
msgTaken    db 'TENANT: the vector is taken', 13, 10, '$'
msgNoTenant db 'TENANT: no tenant on the vector', 13, 10, '$'
msgTenant   db 'tenant $'
msgHandler  db ' handler $'
msgColon    db ':$'
msgGameLine db 13, 10, '-externdriver $'
msgCalls    db 'calls $'
msgNewLine  db 13, 10, '$'
mode        db 0
vectorNo    db 0
imageEnd:

; The image stays well below the kept memory it leaves unwritten.
keptCheck equ 1 / ((KEPT_BYTES / 2) >= (imageEnd - $$ + 100h))
