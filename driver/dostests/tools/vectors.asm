; VECTORS.COM: shows or sets the interrupt vectors 60h to 67h, or others.
;
;   VECTORS                       prints "60 SSSS:OOOO" for 60h to 67h
;   VECTORS VV                    prints the line of vector VV alone
;   VECTORS VV SSSS OOOO [...]    sets vector VV to SSSS:OOOO (hexadecimal),
;                                 as many triplets as given, and prints nothing
;   VECTORS VV IRET [...]         sets vector VV to a bare IRET instruction,
;                                 which it writes at 0040:00F0, the start of
;                                 the BIOS's inter-application area, so that
;                                 it outlives VECTORS; may stand among triplets
cpu 386
org 100h

IRET_SEGMENT equ 0040h
IRET_OFFSET  equ 00F0h

start:
        cld
        mov     si, 81h
        call    parseHex
        jc      show
        mov     [vectorNo], al
        call    atTailEnd
        je      showOne
        jmp     .vector
.set:
        mov     [vectorNo], al
.vector:
        call    isIret
        jne     .address
        push    es
        push    IRET_SEGMENT
        pop     es
        mov     byte [es:IRET_OFFSET], 0CFh
        pop     es
        mov     word [segmentValue], IRET_SEGMENT
        mov     dx, IRET_OFFSET
        jmp     .setVector
.address:
        call    parseHex
        jc      usage
        mov     [segmentValue], ax
        call    parseHex
        jc      usage
        mov     dx, ax
.setVector:
        mov     al, [vectorNo]
        mov     ah, 25h
        push    ds
        mov     ds, [segmentValue]
        int     21h
        pop     ds
        call    parseHex
        jnc     .set
        jmp     done

show:
        mov     byte [vectorNo], 60h
.line:
        call    printVector
        inc     byte [vectorNo]
        cmp     byte [vectorNo], 68h
        jb      .line
        jmp     done

showOne:
        call    printVector
done:
        mov     ax, 4C00h
        int     21h

; Prints the line of vector [vectorNo].
printVector:
        mov     al, [vectorNo]
        mov     ah, 35h
        int     21h                     ; ES:BX
        mov     di, lineText
        mov     ax, [vectorNo]
        mov     cx, 2
        call    hexDigits
        inc     di
        mov     ax, es
        mov     cx, 4
        call    hexDigits
        inc     di
        mov     ax, bx
        mov     cx, 4
        call    hexDigits
        mov     dx, lineText
        mov     ah, 09h
        int     21h
        ret

usage:
        mov     dx, msgUsage
        mov     ah, 09h
        int     21h
        mov     ax, 4C01h
        int     21h

; ZF set when only blanks are left of the command tail at SI.
atTailEnd:
        cmp     byte [si], ' '
        jne     .end
        inc     si
        jmp     atTailEnd
.end:
        cmp     byte [si], 13
        ret

; ZF set when the next token at SI is IRET, in any case; SI then moves past it.
isIret:
.skip:
        cmp     byte [si], ' '
        jne     .compare
        inc     si
        jmp     .skip
.compare:
        mov     eax, [si]
        or      eax, 20202020h
        cmp     eax, 'iret'
        jne     .done
        cmp     byte [si+4], ' '
        ja      .done                   ; ZF clear: a longer word
        add     si, 4
        cmp     al, al                  ; ZF set
.done:
        ret

%include "text.inc"

msgUsage     db 'usage: VECTORS [VV|VV SSSS OOOO|VV IRET ...]', 13, 10, '$'
vectorNo     dw 0
segmentValue dw 0
lineText     db '00 0000:0000', 13, 10, '$'
