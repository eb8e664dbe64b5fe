// Where DOSBox-X keeps its INT 33h driver's wheel counter in the WebAssembly
// memory. The build offers no way to send wheel steps, so the harness adds
// them to that counter itself. Its address is read from the code of the
// function that hands the count out: GetWheel8bit starts by loading the
// counter as a signed 16-bit value from a constant address. The same
// constant must also appear in INT33_Handler, which reads it for 0003h and
// 0006h; anything else means the build has changed and the address is not
// to be trusted.
"use strict";
const fs = require("fs");
const path = require("path");

const I32_CONST = 0x41;
const I32_LOAD16_S = 0x2e;

class WasmReader {
  constructor(bytes, position = 0) {
    this.bytes = bytes;
    this.position = position;
  }
  byte() {
    if (this.position >= this.bytes.length) throw new Error("the module ends early");
    return this.bytes[this.position++];
  }
  unsigned() {
    let value = 0;
    let scale = 1;
    for (;;) {
      const b = this.byte();
      value += (b & 0x7f) * scale;
      scale *= 128;
      if ((b & 0x80) === 0) return value;
    }
  }
  signed32() {
    let value = 0;
    let shift = 0;
    let b;
    do {
      b = this.byte();
      value |= (b & 0x7f) << shift;
      shift += 7;
    } while (b & 0x80);
    if (shift < 32 && (b & 0x40)) value |= -1 << shift;
    return value | 0;
  }
  skip(count) {
    this.position += count;
  }
}

// Function index (imports counted first, as the symbols file counts them)
// of each name in `names`, from lines "index:name".
function functionIndices(symbolsText, names) {
  const found = new Map();
  for (const line of symbolsText.split("\n")) {
    const colon = line.indexOf(":");
    const name = line.slice(colon + 1).trim();
    if (!names.includes(name)) continue;
    if (found.has(name)) throw new Error(`${name} is named twice in the symbols`);
    found.set(name, Number(line.slice(0, colon)));
  }
  for (const name of names) if (!found.has(name)) throw new Error(`no ${name} in the symbols`);
  return found;
}

function skipLimits(reader) {
  const flags = reader.byte();
  reader.unsigned();
  if (flags & 1) reader.unsigned();
}

// The number of imported functions and the start of the code section.
function moduleLayout(bytes) {
  const reader = new WasmReader(bytes, 8);
  let importedFunctions = 0;
  let codeStart = -1;
  while (reader.position < bytes.length) {
    const id = reader.byte();
    const size = reader.unsigned();
    const end = reader.position + size;
    if (id === 2) {
      for (let n = reader.unsigned(); n > 0; n--) {
        reader.skip(reader.unsigned());
        reader.skip(reader.unsigned());
        const kind = reader.byte();
        if (kind === 0) {
          reader.unsigned();
          importedFunctions++;
        } else if (kind === 1) {
          reader.byte();
          skipLimits(reader);
        } else if (kind === 2) {
          skipLimits(reader);
        } else if (kind === 3) {
          reader.skip(2);
        } else {
          throw new Error(`import kind ${kind} unknown`);
        }
      }
    } else if (id === 10) {
      codeStart = reader.position;
    }
    reader.position = end;
  }
  if (codeStart < 0) throw new Error("no code section");
  return { importedFunctions, codeStart };
}

// The bytes of one function's body, locals included.
function functionBody(bytes, layout, functionIndex) {
  const reader = new WasmReader(bytes, layout.codeStart);
  const count = reader.unsigned();
  const wanted = functionIndex - layout.importedFunctions;
  if (wanted < 0 || wanted >= count) throw new Error(`function ${functionIndex} is not in the code section`);
  for (let i = 0; i < wanted; i++) reader.skip(reader.unsigned());
  const size = reader.unsigned();
  return bytes.subarray(reader.position, reader.position + size);
}

function skipLocals(reader) {
  for (let groups = reader.unsigned(); groups > 0; groups--) {
    reader.unsigned();
    reader.byte();
  }
}

function containsBytes(haystack, needle) {
  return Buffer.from(haystack.buffer, haystack.byteOffset, haystack.length).indexOf(Buffer.from(needle)) >= 0;
}

// The counter's address in the module's linear memory. Throws with the
// reason when the build does not read as expected.
function findWheelCounter(distFolder) {
  const bytes = new Uint8Array(fs.readFileSync(path.join(distFolder, "wdosbox-x.wasm")));
  const symbols = fs.readFileSync(path.join(distFolder, "wdosbox-x.js.symbols"), "utf8");
  const indices = functionIndices(symbols, ["GetWheel8bit()", "INT33_Handler()"]);
  const layout = moduleLayout(bytes);

  const reader = new WasmReader(functionBody(bytes, layout, indices.get("GetWheel8bit()")));
  skipLocals(reader);
  const constantStart = reader.position;
  if (reader.byte() !== I32_CONST) throw new Error("GetWheel8bit does not begin with a constant address");
  const address = reader.signed32() >>> 0;
  const constant = reader.bytes.subarray(constantStart, reader.position);
  if (reader.byte() !== I32_LOAD16_S) throw new Error("GetWheel8bit does not load a signed 16-bit counter first");

  const handler = functionBody(bytes, layout, indices.get("INT33_Handler()"));
  if (!containsBytes(handler, constant)) throw new Error(`INT33_Handler does not use the address ${address}`);
  return address;
}

module.exports = { findWheelCounter };
