#include "patch_format.h"

#include "end_program.h"
#include "exit_codes.h"

void startPatchReader(PatchReader& reader, FILE* stream) {
    reader.stream = stream;
    reader.next = 0;
    reader.end = 0;
}

int16_t refillPatchReader(PatchReader& reader) {
    reader.end = static_cast<int16_t>(fread(reader.buffer, 1, PatchReader::bufferSize, reader.stream));
    reader.next = 0;
    if (reader.end == 0)
        return EOF;
    return reader.buffer[reader.next++];
}

DataRun takeDataRun(PatchReader& reader) {
    uint8_t* buffer = reader.buffer;
    int16_t start = static_cast<int16_t>(reader.next - 1);
    int16_t written = reader.next;
    int16_t read = reader.next;
    while (read < reader.end) {
        uint8_t byte = buffer[read];
        if (byte != ESC) {
            buffer[written++] = byte;
            ++read;
            continue;
        }
        // An escape whose second byte is not buffered yet, or that opens an
        // opcode, is left for the item reader.
        if (read + 1 == reader.end)
            break;
        uint8_t second = buffer[read + 1];
        if (second >= BKT && second <= MOD)
            break;
        buffer[written++] = ESC;
        if (second != ESC)
            buffer[written++] = second;
        read = static_cast<int16_t>(read + 2);
    }
    reader.next = read;
    return DataRun{buffer + start, static_cast<int16_t>(written - start)};
}

uint8_t readItemByte(PatchReader& reader) {
    int16_t byte = readPatchByte(reader);
    if (byte == EOF)
        failWith(exitPatchTruncated, "Unexpected end of patch file.\n");
    return static_cast<uint8_t>(byte);
}

int32_t readLengthNumber(PatchReader& reader) {
    // The end of the patch reads as -1 and so gives the length 0.
    int16_t first = readPatchByte(reader);
    if (first <= 251)
        return first + 1;
    if (first == 252)
        return 253 + readItemByte(reader);
    if (first == 253) {
        int32_t high = readItemByte(reader);
        return high * 256 + readItemByte(reader);
    }
    if (first == 254) {
        uint32_t value = 0;
        for (int16_t i = 0; i < 4; ++i)
            value = (value << 8) | readItemByte(reader);
        return static_cast<int32_t>(value);
    }
    failWith(exitLengthTooWide, "64-bit length numbers not supported!\n");
}
