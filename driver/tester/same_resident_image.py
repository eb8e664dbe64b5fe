#!/usr/bin/env python3
"""Fails unless two DOS images hold the same resident part: the bytes from
the resident code's start (behind the start-up jump at 0100h, which leads
into each program's own start-up) to the control block, at the same
addresses.

  same_resident_image.py WHLDRV.COM.elf WHLTEST.COM.elf

WHLTEST finds a loaded WHLDRV by comparing the driver's entry and its
distance to the block with its own copy of them.
"""
import subprocess
import sys


def resident_part(elf):
    symbols = {}
    for line in subprocess.run(["nm", elf], capture_output=True, text=True, check=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 3:
            symbols[parts[2]] = int(parts[0], 16)
    image = elf[: -len(".elf")]
    with open(image, "rb") as f:
        data = f.read()
    start, block = symbols["__resident_code_start"], symbols["__control_block_start"]
    return block, data[start - 0x100: block - 0x100]


def main(driver_elf, tester_elf):
    driver_block, driver_code = resident_part(driver_elf)
    tester_block, tester_code = resident_part(tester_elf)
    if driver_block != tester_block or driver_code != tester_code:
        sys.exit(f"the resident parts differ: the block at {driver_block:#x} and {tester_block:#x}, "
                 f"{len(driver_code)} and {len(tester_code)} bytes before it")
    print(f"the same {len(driver_code)} bytes before the block at {driver_block:#x}")


if __name__ == "__main__":
    main(*sys.argv[1:])
