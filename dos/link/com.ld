/* A plain .COM program: image at CS:0100, BSS after it, then the stack.
   Everything lives in the one 64 KiB segment DOS gives the program. */
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.text.entry))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : {
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*) .init_array))
        __init_array_end = .;
        *(.data .data.*)
    }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    . = ALIGN(16);
    . += DEFINED(__stack_size) ? __stack_size : 0x1000;
    __stack_top = .;
    /* What the program needs from its PSP up; the start-up code checks it
       against what DOS gave and a launcher shrinks to it before EXEC. */
    __memory_paragraphs = __stack_top / 16;
    ASSERT(__stack_top <= 0xFFF0, "program, data and stack exceed one 64 KiB segment")

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}
