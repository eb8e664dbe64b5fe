// What mender's command line does where the platforms differ: what a Linux
// user expects of a command-line tool, and what DOS has no notion of.
#pragma once

#include <stdint.h>
#include <stdio.h>

// A write beyond the system's file size limit fails and is reported like any
// other failed write, rather than ending the program on the spot.
void reportWritesPastSizeLimit();

// Answers --help and --version where the platform's tools do, when the word
// is the only argument: prints the answer on standard output (`usageText`
// for help) and returns true. Anywhere else the words are file names.
bool answeredOnlyArgument(const char* argument, const char* usageText);

// True for a stream that a folder was opened as.
bool readsAFolder(FILE* stream);

// Reads up to `size` bytes from the start of the file `name` into `buffer`
// where it is a file on a disk; gives how many it read, 0 where none. A
// device, a pipe or a terminal is never read: a read would take from it, or
// wait.
uint16_t readFileStart(const char* name, uint8_t* buffer, uint16_t size);
