; MOUSESIM.COM: a scripted stand-in for the INT 33h mouse driver, for tests.
;
;   MOUSESIM [/W|/B] SCRIPT
;                          load SCRIPT; the first run stays resident on INT 33h,
;                          later runs load the new script into the resident copy.
;                          /W makes function 11h report a wheel; /B too, and the
;                          wheel poll then answers in BL alone with BH = 0, so
;                          that the count wraps at 8 bits (three steps up read
;                          00FDh), as DOSBox-X's driver does.
;   MOUSESIM /T FILE       write the trace of the calls made so far to FILE.
;
; A script is text: seven signed decimals per step, in this order:
;   wheel left right middle buttons motionX motionY
; (wheel movement, press counts of the three buttons, the buttons held down
; now as a bit set, motion in mickeys); '#' starts a comment up to the line end.
;
; A tic begins with its first poll: function 05h BX=FFFFh, the wheel poll,
; where the driver asks for the wheel, else 05h BX=0 (a BX=0 right after the
; wheel poll belongs to that tic). That call moves on to the next step, adding
; its counts to the counters; every read returns a counter and resets it.
; After the last step the buttons read as released and nothing is added any
; more.
;
; The trace holds one character per call: W (05h, BX=FFFFh), 0 1 2 (05h for
; that button), B (05h, another BX), M (0Bh), Q (11h), ? (anything else).
;
; The handler pushes nothing: the caller's stack carries only the 6 bytes of
; the INT frame, so a stack figure measured above it is the caller's own.
cpu 386
org 100h

STEP_BYTES   equ 14
MAX_STEPS    equ 512
TRACE_MAX    equ 4096
PROBE_AX     equ 4D53h          ; private "are you there" call
PROBE_ANSWER equ 534Dh
WHEEL_IN_BL  equ 2

start:
        jmp     transient

; ---------------------------------------------------------------- resident
wheelFlag   db 0                ; 0 no wheel, 1 /W, WHEEL_IN_BL /B
stepCount   dw 0
stepIndex   dw 0
wheelAcc    dw 0
pressAcc    dw 0, 0, 0
buttons     dw 0
motionX     dw 0
motionY     dw 0
traceLen    dw 0
savedSI     dw 0
lastCall    db 0                ; trace character of the previous call

%macro TRACE 1
        mov     byte [cs:lastCall], %1
        mov     si, [cs:traceLen]
        cmp     si, TRACE_MAX
        jae     %%full
        mov     byte [cs:traceBuf+si], %1
        inc     word [cs:traceLen]
%%full:
%endmacro

; The next script step's counts added to the counters, its buttons held; past
; the last step, the buttons released. Changes AX and SI. (A macro, not a
; subroutine: the handler pushes nothing.)
%macro NEXT_STEP 0
        mov     si, [cs:stepIndex]
        cmp     si, [cs:stepCount]
        jae     %%scriptOver
        inc     word [cs:stepIndex]
        imul    si, si, STEP_BYTES
        mov     ax, [cs:steps+si]
        add     [cs:wheelAcc], ax
        mov     ax, [cs:steps+si+2]
        add     [cs:pressAcc], ax
        mov     ax, [cs:steps+si+4]
        add     [cs:pressAcc+2], ax
        mov     ax, [cs:steps+si+6]
        add     [cs:pressAcc+4], ax
        mov     ax, [cs:steps+si+8]
        mov     [cs:buttons], ax
        mov     ax, [cs:steps+si+10]
        add     [cs:motionX], ax
        mov     ax, [cs:steps+si+12]
        add     [cs:motionY], ax
        jmp     %%stepped
%%scriptOver:
        mov     word [cs:buttons], 0
%%stepped:
%endmacro

mouseHandler:
        mov     [cs:savedSI], si
        cmp     ax, 05h
        je      .pressInfo
        cmp     ax, 0Bh
        je      .motion
        cmp     ax, 11h
        je      .wheelQuery
        cmp     ax, PROBE_AX
        je      .probe
        TRACE   '?'
        jmp     .done

.probe:
        mov     ax, PROBE_ANSWER
        push    cs
        pop     es
        jmp     .done

.wheelQuery:
        TRACE   'Q'
        cmp     byte [cs:wheelFlag], 0
        je      .done
        mov     ax, 574Dh
        mov     cx, 1
        jmp     .done

.motion:
        TRACE   'M'
        xor     cx, cx
        xchg    cx, [cs:motionX]
        xor     dx, dx
        xchg    dx, [cs:motionY]
        jmp     .done

.pressInfo:
        cmp     bx, 0FFFFh
        je      .wheelPoll
        cmp     bx, 2
        ja      .otherButton
        test    bx, bx
        jnz     .button
        cmp     byte [cs:lastCall], 'W'
        je      .button
        NEXT_STEP                       ; a tic without the wheel poll
.button:
        add     bl, '0'
        TRACE   bl
        sub     bl, '0'
        mov     si, bx
        shl     si, 1
        xor     bx, bx
        xchg    bx, [cs:pressAcc+si]
        jmp     .buttonsOut
.otherButton:
        TRACE   'B'
        xor     bx, bx
        jmp     .buttonsOut

.wheelPoll:
        TRACE   'W'
        NEXT_STEP
        xor     bx, bx
        xchg    bx, [cs:wheelAcc]
        cmp     byte [cs:wheelFlag], WHEEL_IN_BL
        jne     .buttonsOut
        xor     bh, bh
.buttonsOut:
        mov     ax, [cs:buttons]
        xor     cx, cx                  ; position of the last press: not kept
        xor     dx, dx
.done:
        mov     si, [cs:savedSI]
        iret

; --------------------------------------------------------------- transient
transient:
        mov     si, 81h
        call    skipBlanks
        cmp     byte [si], '/'
        jne     .name
        mov     al, [si+1]
        or      al, 20h
        add     si, 2
        cmp     al, 'w'
        je      .wordWheel
        cmp     al, 'b'
        je      .wheelInBL
        cmp     al, 't'
        jne     usage
        mov     byte [optTrace], 1
        jmp     .afterOption
.wordWheel:
        mov     byte [optWheel], 1
        jmp     .afterOption
.wheelInBL:
        mov     byte [optWheel], WHEEL_IN_BL
.afterOption:
        call    skipBlanks
.name:
        mov     [fileName], si
.nameEnd:
        mov     al, [si]
        cmp     al, ' '
        jbe     .terminate
        inc     si
        jmp     .nameEnd
.terminate:
        mov     byte [si], 0
        cmp     si, [fileName]
        je      usage

        mov     ax, PROBE_AX
        int     33h
        cmp     ax, PROBE_ANSWER
        je      .haveResident
        push    cs
        pop     es
        mov     byte [installing], 1
.haveResident:
        mov     [residentSeg], es
        cmp     byte [optTrace], 0
        jne     writeTrace

; ---- load a script into the resident copy (ES) ----
        mov     ax, 3D00h
        mov     dx, [fileName]
        int     21h
        jc      cannotOpen
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, FILE_MAX
        mov     dx, fileBuf
        int     21h
        jc      cannotOpen
        mov     [fileLen], ax
        mov     ah, 3Eh
        int     21h

        mov     es, [residentSeg]
        mov     si, fileBuf
        mov     di, steps
        xor     bp, bp                  ; numbers stored
.nextNumber:
        call    parseNumber
        jc      .parsed
        cmp     bp, MAX_STEPS*7
        jae     tooLong
        mov     [es:di], ax
        add     di, 2
        inc     bp
        jmp     .nextNumber
.parsed:
        mov     ax, bp
        xor     dx, dx
        mov     cx, 7
        div     cx
        test    dx, dx
        jnz     badScript
        mov     [es:stepCount], ax
        xor     ax, ax
        mov     [es:stepIndex], ax
        mov     [es:wheelAcc], ax
        mov     [es:pressAcc], ax
        mov     [es:pressAcc+2], ax
        mov     [es:pressAcc+4], ax
        mov     [es:buttons], ax
        mov     [es:motionX], ax
        mov     [es:motionY], ax
        mov     [es:traceLen], ax
        mov     [es:lastCall], al
        mov     al, [optWheel]
        mov     [es:wheelFlag], al

        cmp     byte [installing], 0
        jne     .install
        mov     ax, 4C00h
        int     21h
.install:
        mov     ax, 2533h
        mov     dx, mouseHandler
        int     21h
        mov     es, [2Ch]
        mov     ah, 49h
        int     21h
        mov     dx, residentEnd + 15
        shr     dx, 4
        mov     ax, 3100h
        int     21h

writeTrace:
        cmp     byte [installing], 0
        jne     notLoaded
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, [fileName]
        int     21h
        jc      cannotOpen
        mov     bx, ax
        push    ds
        mov     ds, [residentSeg]
        mov     cx, [traceLen]
        mov     dx, traceBuf
        mov     ah, 40h
        int     21h
        pop     ds
        mov     ah, 3Eh
        int     21h
        mov     ax, 4C00h
        int     21h

; DS:SI at text; CF set at the end of the text, else AX = next number.
parseNumber:
        mov     cx, fileBuf
        add     cx, [fileLen]
.seek:
        cmp     si, cx
        jae     .end
        mov     al, [si]
        cmp     al, '#'
        je      .comment
        cmp     al, '-'
        je      .number
        cmp     al, '+'
        je      .number
        cmp     al, '0'
        jb      .skip
        cmp     al, '9'
        jbe     .number
.skip:
        inc     si
        jmp     .seek
.comment:
        inc     si
        cmp     si, cx
        jae     .end
        cmp     byte [si], 10
        jne     .comment
        jmp     .seek
.number:
        xor     bx, bx                  ; value
        xor     dx, dx                  ; 1 when negative
        cmp     al, '-'
        jne     .plus
        inc     dx
.plus:
        cmp     al, '0'
        jae     .digits
        inc     si
.digits:
        cmp     si, cx
        jae     .sign
        mov     al, [si]
        sub     al, '0'
        cmp     al, 9
        ja      .sign
        imul    bx, bx, 10
        movzx   ax, al
        add     bx, ax
        inc     si
        jmp     .digits
.sign:
        test    dx, dx
        jz      .positive
        neg     bx
.positive:
        mov     ax, bx
        clc
        ret
.end:
        stc
        ret

skipBlanks:
        cmp     byte [si], ' '
        je      .blank
        cmp     byte [si], 9
        je      .blank
        ret
.blank:
        inc     si
        jmp     skipBlanks

usage:
        mov     dx, msgUsage
        jmp     fail
cannotOpen:
        mov     dx, msgOpen
        jmp     fail
tooLong:
        mov     dx, msgLong
        jmp     fail
badScript:
        mov     dx, msgSteps
        jmp     fail
notLoaded:
        mov     dx, msgNotLoaded
fail:
        mov     ah, 09h
        int     21h
        mov     ax, 4C01h
        int     21h

msgUsage     db 'usage: MOUSESIM [/W|/B] SCRIPT | MOUSESIM /T FILE', 13, 10, '$'
msgOpen      db 'MOUSESIM: cannot open file', 13, 10, '$'
msgLong      db 'MOUSESIM: script too long', 13, 10, '$'
msgSteps     db 'MOUSESIM: script needs seven numbers per step', 13, 10, '$'
msgNotLoaded db 'MOUSESIM: not loaded', 13, 10, '$'
optWheel     db 0
optTrace     db 0
installing   db 0

FILE_MAX equ 24000

section .bss
steps       resb MAX_STEPS * STEP_BYTES
traceBuf    resb TRACE_MAX
residentEnd:
residentSeg resw 1
fileName    resw 1
fileLen     resw 1
fileBuf     resb FILE_MAX
