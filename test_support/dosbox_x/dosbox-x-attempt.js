// One run of DOSBox-X, in a process of its own that run-dosbox-x.js starts
// and ends: the job comes in as the first message, the console text goes out
// as it comes, and the files of drive C: at the end. A WebAssembly fault of
// the emulator is reported as a crash, which the parent may retry.
"use strict";
const fs = require("fs");
const path = require("path");

const END_MARKER = "~~end of session~~";
const END_LINE = new RegExp(`(?<!echo )${END_MARKER}\\r?\\n`, "i");
const ESCAPE_SEQUENCE = /\x1b\[[0-9;?]*[A-Za-z]/g;

const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

function report(message) {
  process.send(message);
}

function isEmulatorFault(error) {
  return error instanceof WebAssembly.RuntimeError;
}

function failed(error) {
  const text = error && error.stack ? error.stack : String(error);
  report({ type: isEmulatorFault(error) ? "crash" : "error", message: text });
  process.exitCode = isEmulatorFault(error) ? 2 : 1;
  setImmediate(() => process.exit());
}
process.on("uncaughtException", failed);
process.on("unhandledRejection", failed);

// Every file below `folder`, as bundle entries with '/' between folders.
// Each gets a buffer of its own: the emulator reads a view's whole
// underlying buffer, and small Node buffers share one.
function bundleFiles(folder, prefix = "") {
  const entries = [];
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const hostPath = path.join(folder, entry.name);
    const dosPath = prefix + entry.name;
    if (entry.isDirectory()) entries.push(...bundleFiles(hostPath, dosPath + "/"));
    else if (entry.isFile()) entries.push({ path: dosPath, contents: new Uint8Array(fs.readFileSync(hostPath)) });
  }
  return entries;
}

// The files of the emulator's drive, its own settings folder left out.
async function driveFiles(emulator, node = null, prefix = "") {
  const files = [];
  const tree = node || (await emulator.fsTree());
  for (const child of tree.nodes || []) {
    if (!node && child.name === ".jsdos") continue;
    const dosPath = prefix + child.name;
    if (child.nodes) files.push(...(await driveFiles(emulator, child, dosPath + "/")));
    else files.push({ path: dosPath, contents: Buffer.from(await emulator.fsReadFile(dosPath)) });
  }
  return files;
}

class Console {
  constructor() {
    this.text = "";
    this.searchFrom = 0;
  }
  add(chunk) {
    const clean = chunk.replace(ESCAPE_SEQUENCE, "");
    this.text += clean;
    report({ type: "console", text: clean });
  }
  // The end of the first line, after the last one found, that begins with
  // `start`; -1 while there is none. An echoed command line begins with its
  // prompt, so a marker echoed by a command is found on its own line only.
  findLine(start) {
    let at = this.searchFrom;
    for (;;) {
      at = this.text.indexOf(start, at);
      if (at < 0) return -1;
      if (at === 0 || this.text[at - 1] === "\n") return at + start.length;
      at += 1;
    }
  }
  // False when the session ends first.
  async waitForLine(start) {
    let end;
    while ((end = this.findLine(start)) < 0) {
      if (this.hasEnded()) return false;
      await sleep(10);
    }
    this.searchFrom = end;
    return true;
  }
  // The marker's own command line ends in it too, after "echo ". The line
  // it prints may follow output that did not end its line.
  hasEnded() {
    return END_LINE.test(this.text);
  }
}

function addWheelSteps(emulator, address, steps) {
  const heap = emulator.transport.module.HEAPU8;
  if (address + 2 > heap.length) throw new Error(`the wheel counter at ${address} lies outside the emulator's memory`);
  const memory = new DataView(heap.buffer, heap.byteOffset, heap.length);
  memory.setInt16(address, memory.getInt16(address, true) + steps, true);
}

// A pause ends early, and a button or key may still be let go, once the
// commands are done; anything else then would reach no program.
function mayFollowTheEnd(step) {
  return "pause" in step || (("button" in step || "key" in step) && !step.down);
}

async function pauseUnlessEnded(console, milliseconds) {
  const end = Date.now() + milliseconds;
  while (Date.now() < end && !console.hasEnded()) await sleep(Math.min(10, end - Date.now()));
}

async function runInput(emulator, console, job) {
  for (const [index, step] of job.input.entries()) {
    const name = `input step ${index + 1} (${JSON.stringify(step)})`;
    if (console.hasEnded() && !mayFollowTheEnd(step)) throw new Error(`the session ended before ${name}`);
    if ("waitFor" in step) {
      if (!(await console.waitForLine(step.waitFor))) throw new Error(`the session ended while ${name} waited`);
    } else if ("pause" in step) await pauseUnlessEnded(console, step.pause);
    else if ("motion" in step) emulator.sendMouseRelativeMotion(step.motion[0], step.motion[1]);
    else if ("button" in step) emulator.sendMouseButton(step.button, step.down);
    else if ("wheel" in step) addWheelSteps(emulator, job.wheelCounter, step.wheel);
    else if ("key" in step) emulator.sendKeyEvent(step.key, step.down);
    else throw new Error(`${name} is unknown`);
  }
}

async function attempt(job) {
  const started = Date.now();
  require(path.join(job.emulators, "dist", "emulators.js"));
  const emulators = globalThis.emulators;
  emulators.pathPrefix = path.join(job.emulators, "dist") + "/";
  const autoexec = ["mount c .", "c:", ...job.commands, `echo ${END_MARKER}`].join("\n");
  const configuration = `${job.settings}[autoexec]\n${autoexec}\n`;
  const bundle = [{ dosboxConf: configuration, jsdosConf: { version: emulators.version } }, ...bundleFiles(job.drive)];

  const emulator = await emulators.dosboxXNode(bundle);
  const console = new Console();
  emulator.events().onStdout((chunk) => console.add(chunk));
  const input = runInput(emulator, console, job).then(
    () => "",
    (error) => error.message
  );
  while (!console.hasEnded()) await sleep(10);
  const seconds = (Date.now() - started) / 1000;
  const inputProblem = await input;
  const files = await driveFiles(emulator);
  report({ type: "done", seconds, inputProblem, files });
  await emulator.exit();
  process.exit(0);
}

process.once("message", (job) => attempt(job).catch(failed));
