#include "control_block.h"

// Word-aligned, so that the builder may reach its consecutive press counters
// as an array of words.
ControlBlock controlBlock __attribute__((section(".controlblock"), aligned(2)));
