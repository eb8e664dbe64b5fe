// The settings of one run of WHLDRV, filled from standard input and the
// command line, and read by installation and by the uninstall client. The
// mode and setting fields carry the names of the ControlBlock fields they feed.
#pragma once
#include <stdint.h>

struct DriverOptions {
    uint16_t vector = 0;             // -v; 0 lets installation search 0x60..0x67
    int32_t blockAddress = 0;        // -u; linear address of a resident block
    uint8_t uninstall = 0;           // -u given, with or without a number
    int16_t sensitivity = 10;        // -s; valid 1..50 once defaults are applied
    int16_t lookStepMultiplier = 0;  // -m; 0 stands for no -m
    uint8_t alwaysRun = 0;           // -a
    uint8_t flightWheel = 0;         // -f
    uint8_t weaponsWheel = 0;        // -w
    uint8_t killBatch = 0;           // -k
    uint8_t doomMode = 0;            // -d
    uint8_t nonLinear = 0;           // -n
    uint8_t testMode = 0;            // -t
    uint8_t responseMode = 0;        // standard input carries a response file
};
