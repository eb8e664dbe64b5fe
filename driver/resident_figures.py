#!/usr/bin/env python3
"""Prints the figures of WHLDRV's resident part from a linked DOS image.

    resident_figures.py IMAGE.COM.elf

- resident bytes: from the PSP's first byte to the control block's last,
  with the resident code's own data (.residentdata) between code and block;
- the caller's stack one call of the driver's vector uses: the INT frame and
  everything the entry and the code it calls push, worked out from the
  disassembly over the call graph (what the mouse driver or DOS itself uses
  comes on top).

It fails when resident code calls or jumps outside the resident code, refers
to memory in the image other than the resident data and the control block
(what lies above the block goes back to DOS; code and PSP are no data), or
when an instruction's effect on the stack cannot be worked out.
"""
import re
import subprocess
import sys

if len(sys.argv) != 2:
    sys.exit(__doc__)
elf = sys.argv[1]
symbols = {}
for line in subprocess.run(["nm", elf], capture_output=True, text=True, check=True).stdout.splitlines():
    parts = line.split()
    if len(parts) == 3:
        symbols[parts[2]] = int(parts[0], 16)
start, end = symbols["__resident_code_start"], symbols["__resident_code_end"]
resident_bytes = symbols["__resident_bytes"]
data_start, data_end = symbols["__resident_data_start"], symbols["__resident_data_end"]
block_end = symbols["__control_block_end"]
block = block_end - symbols["__control_block_start"]

listing = subprocess.run(
    ["objdump", "-d", "-m", "i8086", "--no-show-raw-insn", "-j", ".resident", elf],
    capture_output=True, text=True, check=True).stdout

# Functions by start address; objdump may label an address with a linker
# symbol such as __resident_code_start, so names come from nm instead.
names = {}
for name, address in symbols.items():
    if start <= address < end and (address not in names or names[address].startswith("__")):
        names[address] = name
functions = {}   # name -> list of (address, mnemonic, operands)
order = []
current = None
for line in listing.splitlines():
    head = re.match(r"^([0-9a-f]+) <(.+)>:$", line)
    if head:
        address = int(head.group(1), 16)
        current = names.get(address, head.group(2))
        functions[current] = []
        order.append((address, current))
        continue
    insn = re.match(r"^\s+([0-9a-f]+):\s+(\S+)\s*(.*)$", line)
    if insn and current:
        functions[current].append((int(insn.group(1), 16), insn.group(2), insn.group(3)))

address_of = {name: address for address, name in order}
function_at = {address: name for address, name in order}
failures = []

def target_of(operands):
    """(address, function it starts, or None for an address inside one)."""
    m = re.match(r"^([0-9a-f]+)\b", operands)
    if not m:
        return None
    address = int(m.group(1), 16)
    return (address, function_at.get(address))

memo = {}
deepest_callee = {}

def local_subroutine(name, entry):
    """Peak push depth of straight-line code from `entry` to its ret."""
    depth = peak = 0
    for address, mnemonic, operands in functions[name]:
        if address < entry:
            continue
        if mnemonic in ("ret", "retw"):
            return peak
        if mnemonic.startswith(("push", "pop", "call", "j", "int", "lret", "iret")) and not \
                re.match(r"^(pushw?|popw?)$", mnemonic) or re.search(r"%e[a-z]{2}\b", operands):
            failures.append(f"{name}: local subroutine at {entry:#x} is not straight 16-bit code")
            return peak
        depth += 2 if mnemonic.startswith("push") else -2 if mnemonic.startswith("pop") else 0
        peak = max(peak, depth)
    failures.append(f"{name}: local subroutine at {entry:#x} has no ret")
    return peak

def stack_of(name, stack=()):
    """Bytes below the return address that `name` and its callees push."""
    if name in memo:
        return memo[name]
    if name in stack:
        failures.append("recursion through " + name)
        return 0
    depth_at = {}
    depth = 6 if name == "ticInterruptEntry" else 0   # the caller's INT frame
    flowing = True
    peak, via = depth, None
    for address, mnemonic, operands in functions[name]:
        if not mnemonic.startswith(("j", "call", "lcall")):
            # Small numbers are displacements within a record; from 100h on
            # an address in the image.
            for absolute in re.findall(r"(?<![$\w])0x[0-9a-f]+", operands):
                if 0x100 <= int(absolute, 16) < 0x10000 and not data_start <= int(absolute, 16) < block_end:
                    failures.append(f"{name}+{address - address_of[name]:#x} refers to {absolute}, "
                                    "outside the resident data and the control block")
        if not flowing:
            if address not in depth_at:
                continue   # data in the code (the entry's segment word)
            depth, flowing = depth_at[address], True
        elif address in depth_at and depth_at[address] != depth:
            failures.append(f"{name}+{address - address_of[name]:#x}: stack depth differs on two paths")
        m = mnemonic
        if m in ("pushal", "pusha", "popal", "popa"):
            size = 32 if m.endswith("l") else 16
            depth += size if m.startswith("push") else -size
        elif m.startswith("push"):
            depth += 4 if m in ("pushl", "pushfl") or re.search(r"%e[a-z]{2}\b", operands) else 2
        elif m.startswith("pop"):
            depth -= 4 if m in ("popl", "popfl") or re.search(r"%e[a-z]{2}\b", operands) else 2
        elif re.match(r"^lea[lw]?$", m) and re.match(r"^(0x[0-9a-f]+|\d+)\(%esp\),%esp$", operands):
            depth -= int(operands.split("(")[0], 0)
        elif re.match(r"^(sub|add)[lw]?$", m) and re.search(r",%e?sp$", operands):
            amount = int(re.match(r"^\$(0x[0-9a-f]+|\d+),", operands).group(1), 0)
            depth += amount if m.startswith("sub") else -amount
        elif re.search(r",%e?sp$", operands) and not re.match(r"^(mov|movzwl)$", m):
            failures.append(f"{name}: cannot follow {m} {operands}")
        elif m in ("call", "calll"):
            target = target_of(operands)
            if not target or not (start <= target[0] < end):
                failures.append(f"{name} calls {operands} outside the resident part")
                continue
            ret = 4 if m == "calll" else 2
            if target[1] is None:
                if not address_of[name] <= target[0] <= functions[name][-1][0]:
                    failures.append(f"{name} calls into the middle of another function: {operands}")
                    continue
                inner = local_subroutine(name, target[0])
            else:
                inner = stack_of(target[1], stack + (name,))
            if depth + ret + inner > peak:
                peak, via = depth + ret + inner, target[1]
        elif m == "int":
            peak = max(peak, depth + 6)
        elif m in ("lcall", "lcallw"):
            # callInterrupt's far call of a vector after pushing the flags:
            # the handler returns with IRET, which takes those flags too.
            peak = max(peak, depth + 4)
            depth -= 2
            continue
        elif m.startswith("j"):
            target = target_of(operands)
            if not target or not (start <= target[0] < end):
                failures.append(f"{name} jumps to {operands} outside the resident part")
                continue
            if target[1] is not None and target[1] != name:
                inner = stack_of(target[1], stack + (name,))   # tail call
                if depth + inner > peak:
                    peak, via = depth + inner, target[1]
            elif address_of[name] <= target[0] <= functions[name][-1][0]:
                depth_at.setdefault(target[0], depth)
            else:
                failures.append(f"{name} jumps into another function: {operands}")
            if m in ("jmp", "jmpw"):
                flowing = False
        elif m in ("ret", "retl", "retw", "iret", "iretw"):
            flowing = False
        elif m.startswith("leave"):
            failures.append(f"{name}: frame pointer code is not followed")
        peak = max(peak, depth)
    memo[name] = peak
    deepest_callee[name] = via
    return peak

total = stack_of("ticInterruptEntry")
chain, name = [], "ticInterruptEntry"
while name:
    chain.append(f"{name} {memo[name]}")
    name = deepest_callee.get(name)

print(f"resident bytes: {resident_bytes} (PSP 256, start-up jump and resident code "
      f"{end - 0x100}, resident data {data_end - data_start}, control block {block}); "
      f"{(resident_bytes - 1) // 16 + 1} paragraphs")
print(f"caller's stack per call: {total} bytes (INT frame included)")
print("  deepest path, each with what it and its callees push: " + " > ".join(chain))
print("  resident code by function:")
for address, name in sorted(order):
    if start <= address < end:
        following = [a for a, _ in order if a > address] + [end]
        print(f"    {min(following) - address:5d}  {name}")
if failures:
    print("\n".join("error: " + f for f in failures), file=sys.stderr)
    sys.exit(1)
