/* WHLDRV.COM. The program keeps resident only the memory from its PSP up to
   the control block's last byte, so the image is laid out in that order:
     the start-up jump at 0100h (.text.entry),
     the resident code (.resident.*): the interrupt entry and everything it
     calls,
     the resident code's own data (.residentdata),
     the control block,
   and after it everything that DOS gets back: the installer, the runtime,
   their data, BSS and the stack. */
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text.entry : { KEEP(*(.text.entry)) }

    .resident : {
        __resident_code_start = .;
        KEEP(*(.resident.entry))
        /* Everything marked RESIDENT (services/platform.h) and the
           assembly's .resident sections, in the order of the objects. */
        *(.resident.*)
        __resident_code_end = .;
    }

    .residentdata : {
        __resident_data_start = .;
        *(.residentdata)
        __resident_data_end = .;
    }

    .controlblock : {
        __control_block_start = .;
        KEEP(*(.controlblock))
        __control_block_end = .;
    }

    .text : { *(.text .text.*) }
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
    __memory_paragraphs = __stack_top / 16;

    /* The memory kept resident, counted from the PSP (offset 0 of the
       segment): the installer hands DOS this paragraph count
       (residentParagraphs in services/dos/machine.cpp). */
    __resident_bytes = __control_block_end;
    __resident_paragraphs = (__control_block_end - 1) / 16 + 1;

    ASSERT(SIZEOF(.controlblock) == 90, "the control block section holds exactly the 90-byte block")
    ASSERT(__resident_bytes <= 2048, "resident part exceeds its 2048-byte budget")
    ASSERT(__stack_top <= 0xFFF0, "program, data and stack exceed one 64 KiB segment")

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}
