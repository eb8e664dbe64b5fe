#!/usr/bin/env node
// Runs DOS commands in DOSBox-X (the `emulators` package's WebAssembly build)
// under Node.js, headless, with scripted mouse, wheel and keyboard input.
//   node run-dosbox-x.js JOB.json
// The job (README.md says each field) names a host folder that is drive C:;
// its files go in, and the files on C: when the commands are done come back
// into it. The console text goes to job.console, a summary to job.result.
// Each attempt has job.timeLimitSeconds; only an attempt in which the
// emulator itself faulted is tried again, up to job.attempts in all.
// Exit code 0 when the commands ran to their end and the input was all sent.
"use strict";
const fs = require("fs");
const path = require("path");
const { fork } = require("child_process");
const { findWheelCounter } = require("./wheel-counter.js");

function readJob(file) {
  const job = JSON.parse(fs.readFileSync(file, "utf8"));
  for (const field of ["emulators", "drive", "commands", "console", "result"]) {
    if (!(field in job)) throw new Error(`the job has no "${field}"`);
  }
  return { settings: "", input: [], timeLimitSeconds: 60, attempts: 3, ...job };
}

// Resolves with the attempt's outcome: {type: "done" | "crash" | "error" |
// "timeout", console, ...}.
function runAttempt(job) {
  return new Promise((resolve) => {
    const child = fork(path.join(__dirname, "dosbox-x-attempt.js"), [], { serialization: "advanced" });
    let console = "";
    let outcome = null;
    const timer = setTimeout(() => {
      outcome = { type: "timeout", message: `the time limit of ${job.timeLimitSeconds} s passed` };
      child.kill("SIGKILL");
    }, job.timeLimitSeconds * 1000);
    child.on("message", (message) => {
      if (message.type === "console") console += message.text;
      else if (!outcome) outcome = message;
    });
    child.on("exit", (code, signal) => {
      clearTimeout(timer);
      outcome = outcome || { type: "error", message: `the emulator's process ended (${signal || code})` };
      resolve({ ...outcome, console });
    });
    child.send(job);
  });
}

function writeFiles(drive, files) {
  for (const file of files) {
    const hostPath = path.join(drive, ...file.path.split("/"));
    fs.mkdirSync(path.dirname(hostPath), { recursive: true });
    fs.writeFileSync(hostPath, file.contents);
  }
}

async function main() {
  if (process.argv.length !== 3) {
    process.stderr.write("usage: node run-dosbox-x.js JOB.json\n");
    return 2;
  }
  const job = readJob(process.argv[2]);
  const summary = { finished: "no", attempts: 0, crashes: 0, seconds: 0, problem: "" };
  let outcome = { console: "" };
  try {
    job.wheelCounter = findWheelCounter(path.join(job.emulators, "dist"));
    for (;;) {
      summary.attempts++;
      outcome = await runAttempt(job);
      if (outcome.type !== "crash") break;
      summary.crashes++;
      if (summary.attempts >= job.attempts) break;
      process.stderr.write(`DOSBox-X crashed, trying again: ${outcome.message.split("\n")[0]}\n`);
    }
    if (outcome.type === "done") {
      writeFiles(job.drive, outcome.files);
      summary.finished = "yes";
      summary.seconds = outcome.seconds;
      summary.problem = outcome.inputProblem;
    } else {
      summary.problem = outcome.type === "crash" ? `DOSBox-X crashed: ${outcome.message}` : outcome.message;
    }
  } catch (error) {
    summary.problem = error.message;
  }
  fs.writeFileSync(job.console, outcome.console);
  const lines = Object.entries(summary).map(([name, value]) => `${name} ${String(value).replace(/\n/g, " | ")}\n`);
  fs.writeFileSync(job.result, lines.join(""));
  const ok = summary.finished === "yes" && !summary.problem;
  if (!ok) process.stderr.write(`run-dosbox-x: ${summary.problem}\n`);
  return ok ? 0 : 1;
}

main().then((code) => (process.exitCode = code));
