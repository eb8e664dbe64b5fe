// The program segment prefix of a .COM program, at DS:0000.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ProgramSegmentPrefix {
    uint8_t start[0x02];
    uint16_t memoryTopSegment;
    uint8_t dosArea[0x2C - 0x04];
    uint16_t environmentSegment;
    uint8_t dosArea2[0x5C - 0x2E];
    uint8_t firstFcb[0x10];
    uint8_t secondFcb[0x14];
    uint8_t commandTailLength;
    uint8_t commandTail[127];  // ends in CR, which the length does not count
};

// An absolute symbol of the start-up code, at offset 0.
extern const struct ProgramSegmentPrefix runtimePsp;

#ifdef __cplusplus
}
#endif
