// What the DOS build declares differently from the host build. add_dos_program
// defines BUILD_FOR_DOS for every DOS compile; nothing else in the driver asks
// which build it is.
#pragma once

#if defined(BUILD_FOR_DOS)

// The arguments of the calls so marked travel in EAX, EDX and ECX: every byte
// pushed on the resident path comes out of the game's stack.
#define REGISTER_ARGUMENTS __attribute__((regparm(3)))

// Code that stays in memory when the program terminates and stays resident.
// Each function so marked gets a section of its own, .resident.<n>, which the
// linker script places in front of the memory given back to DOS; a section
// per function, so that --gc-sections still drops what nothing calls. The
// layout check (resident_figures.py) fails when resident code reaches
// anything outside that part.
#define RESIDENT RESIDENT_SECTION_(__COUNTER__)
#define RESIDENT_SECTION_(n) RESIDENT_SECTION_NAMED_(n)
#define RESIDENT_SECTION_NAMED_(n) __attribute__((section(".resident." #n)))

// Data of the resident code that is not in the control block: the linker
// script keeps it between the resident code and the block, loaded as zeros
// from the image (never in .bss, which lies above the kept memory).
#define RESIDENT_DATA __attribute__((section(".residentdata")))

#else

#define REGISTER_ARGUMENTS
#define RESIDENT
#define RESIDENT_DATA

#endif
