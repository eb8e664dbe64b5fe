#include "control_block.h"

ControlBlock controlBlock __attribute__((section(".controlblock")));
