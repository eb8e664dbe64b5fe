; MEMBLOCK.COM: shows the DOS memory block that holds the driver's block.
;
;   MEMBLOCK SOURCE
;
; SOURCE is a text file holding the block address behind "-externdriver " or
; "-control ". Walks the chain of memory control blocks and prints
;   block SSSS owner OOOO paragraphs N
;   blocks of this owner: K
;   bytes HHHH...
; (start segment of the memory block that holds the address, its owner's
; PSP segment, its size; how many blocks that owner holds in all; the 90
; bytes at the address in hexadecimal, what a control block there holds), or
; "no memory block holds the address".
cpu 386
org 100h

BLOCK_BYTES equ 90

start:
        cld
        mov     si, 81h
        call    nextToken
        jc      usage
        mov     [sourceName], di
        call    addressFromFile
        mov     [addressLinear], eax
        shr     eax, 4
        mov     [addressPara], ax

        mov     ah, 52h
        int     21h
        mov     ax, [es:bx-2]
        mov     [firstMcb], ax
.find:
        mov     es, ax
        mov     bx, ax
        inc     bx                      ; the block's first paragraph
        mov     dx, bx
        add     dx, [es:3]              ; one past its last
        cmp     [addressPara], bx
        jb      .next
        cmp     [addressPara], dx
        jb      .found
.next:
        cmp     byte [es:0], 'Z'
        je      notFound
        mov     ax, dx
        jmp     .find
.found:
        mov     [blockStart], bx
        mov     ax, [es:1]
        mov     [owner], ax
        mov     ax, [es:3]
        mov     [paragraphs], ax

        ; count the blocks of that owner
        xor     cx, cx
        mov     ax, [firstMcb]
.count:
        mov     es, ax
        mov     dx, [es:1]
        cmp     dx, [owner]
        jne     .notOwned
        inc     cx
.notOwned:
        cmp     byte [es:0], 'Z'
        je      .counted
        add     ax, [es:3]
        inc     ax
        jmp     .count
.counted:
        mov     [ownedBlocks], cx
        push    cs
        pop     es

        mov     dx, msgBlock
        call    print
        mov     ax, [blockStart]
        call    printHex
        mov     dx, msgOwner
        call    print
        mov     ax, [owner]
        call    printHex
        mov     dx, msgParagraphs
        call    print
        mov     ax, [paragraphs]
        call    printNumber
        mov     dx, msgOwned
        call    print
        mov     ax, [ownedBlocks]
        call    printNumber
        mov     dx, msgBytes
        call    print
        mov     eax, [addressLinear]
        mov     bx, ax
        and     bx, 15
        shr     eax, 4
        mov     fs, ax
        mov     cx, BLOCK_BYTES
.byte:
        push    cx
        mov     al, [fs:bx]
        mov     di, byteText
        mov     cx, 2
        call    hexDigits
        mov     dx, byteText
        call    print
        inc     bx
        pop     cx
        loop    .byte
        mov     dx, msgNewLine
        call    print
        mov     ax, 4C00h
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
notFound:
        push    cs
        pop     es
        mov     dx, msgNotFound
fail:
        call    print
        mov     ax, 4C01h
        int     21h

%include "text.inc"
%include "address.inc"

msgUsage      db 'usage: MEMBLOCK SOURCE', 13, 10, '$'
msgOpen       db 'MEMBLOCK: cannot read the source file', 13, 10, '$'
msgNoAddress  db 'MEMBLOCK: no block address found', 13, 10, '$'
msgNotFound   db 'no memory block holds the address', 13, 10, '$'
msgBlock      db 'block $'
msgOwner      db ' owner $'
msgParagraphs db ' paragraphs $'
msgOwned      db 13, 10, 'blocks of this owner: $'
msgBytes      db 13, 10, 'bytes $'
msgNewLine    db 13, 10, '$'
byteText      db '00$'

section .bss
addressLinear resd 1
sourceName    resw 1
addressPara   resw 1
firstMcb      resw 1
blockStart    resw 1
owner         resw 1
paragraphs    resw 1
ownedBlocks   resw 1
