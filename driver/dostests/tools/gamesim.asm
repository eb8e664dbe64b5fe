; GAMESIM.COM: a stand-in for the game, for tests.
;
;   GAMESIM [/T] SOURCE COUNT RECORD
;
; SOURCE is the decimal block address itself, or a text file that holds it
; behind "-externdriver " or "-control " (the driver's launch line or its
; response-file lines). GAMESIM calls the vector named in the block's first
; word COUNT times, as the game does once per tic, and appends the whole
; 90-byte block after every call to the file RECORD. With /T it makes one
; call per BIOS timer tick (the tick count at 0040:006Ch), as a game's loop is
; paced, rather than as fast as it can.
;
; Every call is made from a stack segment of GAMESIM's own, with a non-zero
; upper half of ESP, with every 32-bit register, DS, ES, FS, GS and the flags
; set to known patterns (two flag patterns, taken in turn, one with the
; direction flag set). After the call all of them must come back unchanged.
; The stack below SP is filled with a pattern before the call; how deep it
; was overwritten is the stack the call used, INT frame included.
;
; Prints "registers: unchanged" or one line per changed register, and
; "stack bytes per call: max N, min M". Exit code 1 when a register changed
; or the block's vector is not a hooked one of 60h to 67h.
cpu 386
org 100h

BLOCK_BYTES  equ 90
STACK_TOP    equ 0800h
STACK_PARAS  equ STACK_TOP / 16
KEPT_PARAS   equ 1000h              ; GAMESIM keeps its own 64 KiB
FLAGS_MASK   equ 0FD5h              ; CF PF AF ZF SF TF IF DF OF
MAX_REPORTS  equ 16
BIOS_DATA    equ 0040h
BIOS_TICKS   equ 006Ch              ; timer ticks since midnight, 18.2 a second

start:
        cld
        mov     si, 81h
        call    nextToken
        jc      usage
        cmp     word [di], '/T'
        je      .paced
        cmp     word [di], '/t'
        jne     .source
.paced:
        mov     byte [paced], 1
        call    nextToken
        jc      usage
.source:
        mov     [sourceName], di
        call    nextToken
        jc      usage
        mov     [countText], di
        call    nextToken
        jc      usage
        mov     [recordName], di
        mov     si, [countText]
        call    parseDecimal
        jc      usage
        mov     [callCount], eax

        ; the block address
        mov     si, [sourceName]
        call    parseDecimal
        jnc     .haveAddress
        call    addressFromFile
.haveAddress:
        mov     [blockAddress], eax
        mov     ebx, eax
        shr     ebx, 4
        mov     [blockSeg], bx
        and     ax, 15
        mov     [blockOff], ax

        ; own 64 KiB, and a stack segment of its own above it
        mov     ah, 4Ah
        mov     bx, KEPT_PARAS
        push    cs
        pop     es
        int     21h
        jc      noMemory
        mov     ah, 48h
        mov     bx, STACK_PARAS
        int     21h
        jc      noMemory
        mov     [gameStack], ax

        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, [recordName]
        int     21h
        jc      cannotCreate
        mov     [recordHandle], ax

callLoop:
        mov     eax, [callIndex]
        cmp     eax, [callCount]
        jae     finished
        cmp     byte [paced], 0
        je      .callNow
        push    BIOS_DATA
        pop     es
        mov     eax, [es:BIOS_TICKS]
.sameTick:
        cmp     eax, [es:BIOS_TICKS]
        je      .sameTick
.callNow:

        ; the vector, as the game takes it: the block's first word
        mov     es, [blockSeg]
        mov     bx, [blockOff]
        mov     bx, [es:bx]
        cmp     bx, 60h                 ; call nothing but a driver's vector
        jb      notHooked
        cmp     bx, 67h
        ja      notHooked
        mov     [intInstr+1], bl
        xor     ax, ax
        mov     es, ax
        shl     bx, 2
        mov     eax, [es:bx]
        test    eax, eax
        jz      notHooked
        jmp     short .flushed          ; the INT byte was just patched
.flushed:

        ; pattern for this call: even calls one way, odd calls the other
        mov     al, 0A5h
        mov     dx, FLAGS_ALL
        test    byte [callIndex], 1
        jz      .evenCall
        mov     al, 5Ah
        mov     dx, FLAGS_NONE
.evenCall:
        mov     [fillByte], al
        mov     [flagsIn], dx
        mov     es, [gameStack]
        xor     di, di
        mov     cx, STACK_TOP
        rep     stosb

        mov     [savedSS], ss
        mov     [savedSP], sp
        push    word [flagsIn]
        popf                            ; from here on nothing may touch the flags
        mov     ss, [cs:gameStack]
        mov     esp, [cs:patESP]
        mov     eax, [cs:patEAX]
        mov     ebx, [cs:patEBX]
        mov     ecx, [cs:patECX]
        mov     edx, [cs:patEDX]
        mov     esi, [cs:patESI]
        mov     edi, [cs:patEDI]
        mov     ebp, [cs:patEBP]
        mov     es, [cs:patES]
        mov     fs, [cs:patFS]
        mov     gs, [cs:patGS]
        mov     ds, [cs:patDS]
intInstr:
        int     60h
        pushf
        pop     word [cs:gotFlags]
        mov     [cs:gotEAX], eax
        mov     [cs:gotEBX], ebx
        mov     [cs:gotECX], ecx
        mov     [cs:gotEDX], edx
        mov     [cs:gotESI], esi
        mov     [cs:gotEDI], edi
        mov     [cs:gotEBP], ebp
        mov     [cs:gotESP], esp
        mov     [cs:gotDS], ds
        mov     [cs:gotES], es
        mov     [cs:gotFS], fs
        mov     [cs:gotGS], gs
        mov     [cs:gotSS], ss
        mov     ss, [cs:savedSS]
        mov     sp, [cs:savedSP]
        push    cs
        pop     ds
        push    cs
        pop     es
        cld
        sti

        call    checkRegisters
        call    measureStack

        ; record the block as the call left it
        push    ds
        mov     ds, [blockSeg]
        mov     si, [cs:blockOff]
        mov     di, blockCopy
        mov     cx, BLOCK_BYTES
        rep     movsb
        pop     ds
        mov     ah, 40h
        mov     bx, [recordHandle]
        mov     cx, BLOCK_BYTES
        mov     dx, blockCopy
        int     21h
        inc     dword [callIndex]
        jmp     callLoop

finished:
        mov     ah, 3Eh
        mov     bx, [recordHandle]
        int     21h
        cmp     byte [changed], 0
        jne     .reportStack
        mov     dx, msgUnchanged
        call    print
.reportStack:
        mov     dx, msgStackMax
        call    print
        mov     ax, [stackMax]
        call    printNumber
        mov     dx, msgStackMin
        call    print
        mov     ax, [stackMin]
        call    printNumber
        mov     dx, msgNewLine
        call    print
        mov     al, [changed]
        mov     ah, 4Ch
        int     21h

; Compares each register that came back with the pattern it went in with.
checkRegisters:
        mov     si, registerTable
.next:
        mov     bx, [si]                ; pattern
        test    bx, bx
        jz      .flags
        mov     di, [si+2]              ; what came back
        mov     eax, [bx]
        mov     edx, [di]
        cmp     byte [si+4], 4
        je      .compare
        and     eax, 0FFFFh
        and     edx, 0FFFFh
.compare:
        cmp     eax, edx
        je      .same
        lea     dx, [si+5]
        call    reportChange
.same:
        add     si, 5 + 4
        jmp     .next
.flags:
        mov     ax, [flagsIn]
        xor     ax, [gotFlags]
        test    ax, FLAGS_MASK
        jz      .done
        mov     dx, nameFlags
        call    reportChange
.done:
        ret

; DX = register name; prints "call N: REG changed" (a limited number of times).
reportChange:
        mov     byte [changed], 1
        cmp     word [reports], MAX_REPORTS
        jae     .quiet
        inc     word [reports]
        push    dx
        mov     dx, msgCall
        call    print
        mov     ax, [callIndex]
        inc     ax
        call    printNumber
        mov     dx, msgColon
        call    print
        pop     dx
        call    print
        mov     dx, msgChanged
        call    print
.quiet:
        ret

measureStack:
        mov     es, [gameStack]
        xor     di, di
        mov     cx, STACK_TOP
        mov     al, [fillByte]
        repe    scasb
        mov     ax, 0
        je      .untouched              ; nothing below SP was written
        mov     ax, STACK_TOP + 1
        sub     ax, di
.untouched:
        push    cs
        pop     es
        cmp     ax, [stackMax]
        jbe     .notMax
        mov     [stackMax], ax
.notMax:
        cmp     ax, [stackMin]
        jae     .notMin
        mov     [stackMin], ax
.notMin:
        ret

%include "text.inc"
%include "address.inc"

usage:
        mov     dx, msgUsage
        jmp     fail
cannotOpen:
        mov     dx, msgOpen
        jmp     fail
noAddress:
        mov     dx, msgNoAddress
        jmp     fail
noMemory:
        mov     dx, msgMemory
        jmp     fail
cannotCreate:
        mov     dx, msgCreate
        jmp     fail
notHooked:
        mov     dx, msgNotHooked
fail:
        call    print
        mov     ax, 4C01h
        int     21h

FLAGS_ALL  equ 0CD7h                    ; every arithmetic flag and DF; IF clear
FLAGS_NONE equ 0002h                    ; nothing but the bit that is always 1

patEAX  dd 0A1B2C3D4h
patEBX  dd 0B2C3D4E5h
patECX  dd 0C3D4E5F6h
patEDX  dd 0D4E5F607h
patESI  dd 0E5F60718h
patEDI  dd 0F6071829h
patEBP  dd 0718293Ah
patESP  dd 5EED0000h + STACK_TOP
patDS   dw 1357h
patES   dw 2468h
patFS   dw 369Ch
patGS   dw 48ADh

registerTable:
        dw patEAX, gotEAX
        db 4, 'EAX$'
        dw patEBX, gotEBX
        db 4, 'EBX$'
        dw patECX, gotECX
        db 4, 'ECX$'
        dw patEDX, gotEDX
        db 4, 'EDX$'
        dw patESI, gotESI
        db 4, 'ESI$'
        dw patEDI, gotEDI
        db 4, 'EDI$'
        dw patEBP, gotEBP
        db 4, 'EBP$'
        dw patESP, gotESP
        db 4, 'ESP$'
        dw patDS, gotDS
        db 2, 'DS $'
        dw patES, gotES
        db 2, 'ES $'
        dw patFS, gotFS
        db 2, 'FS $'
        dw patGS, gotGS
        db 2, 'GS $'
        dw gameStack, gotSS
        db 2, 'SS $'
        dw 0
nameFlags    db 'flags$'

msgUsage     db 'usage: GAMESIM [/T] SOURCE COUNT RECORD', 13, 10, '$'
msgOpen      db 'GAMESIM: cannot read the source file', 13, 10, '$'
msgNoAddress db 'GAMESIM: no block address found', 13, 10, '$'
msgMemory    db 'GAMESIM: no memory for the stack', 13, 10, '$'
msgCreate    db 'GAMESIM: cannot create the record file', 13, 10, '$'
msgNotHooked db 'GAMESIM: the block holds no hooked vector of 60h-67h', 13, 10, '$'
msgUnchanged db 'registers: unchanged', 13, 10, '$'
msgCall      db 'call $'
msgColon     db ': $'
msgChanged   db ' changed', 13, 10, '$'
msgStackMax  db 'stack bytes per call: max $'
msgStackMin  db ', min $'
msgNewLine   db 13, 10, '$'
changed      db 0
paced        db 0
reports      dw 0
callIndex    dd 0
stackMax     dw 0
stackMin     dw 0FFFFh

section .bss
sourceName   resw 1
recordName   resw 1
countText    resw 1
callCount    resd 1
blockAddress resd 1
blockSeg     resw 1
blockOff     resw 1
gameStack    resw 1
recordHandle resw 1
savedSS      resw 1
savedSP      resw 1
fillByte     resb 1
flagsIn      resw 1
gotFlags     resw 1
gotEAX       resd 1
gotEBX       resd 1
gotECX       resd 1
gotEDX       resd 1
gotESI       resd 1
gotEDI       resd 1
gotEBP       resd 1
gotESP       resd 1
gotDS        resw 1
gotES        resw 1
gotFS        resw 1
gotGS        resw 1
gotSS        resw 1
blockCopy    resb BLOCK_BYTES
