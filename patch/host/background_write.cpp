#include "background_write.h"

#include <atomic>

#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/stat.h>

namespace {

// One writer for the program's life: it waits for work between runs of the
// applier, and the program may end while it waits. Semaphores, which have no
// destructors to run at exit under a waiting thread, count the writes queued
// and those made (posting and waiting also order the memory between the two
// threads).
struct Write {
    const uint8_t* bytes;
    int32_t count;
};

const size_t writerStackSize = 256 * 1024;
Write queue[backgroundQueueLength];
bool writerStarted = false;
sem_t writesQueued;
sem_t writesMade;
FILE* writeStream;
std::atomic<bool> writeFailed;  // set at a short write, cleared at a start
// The applier's.
uint32_t writesGiven = 0;
uint32_t writesSeen = 0;  // writes known to be made

// Each thread mostly waits for the other for less time than a buffer's
// write takes: a short spin finds the semaphore posted, and the poster is
// spared a call to wake a sleeper (on a copy that the writer holds up, a
// seventh of the time).
const int32_t spinsBeforeSleep = 1000;

void waitFor(sem_t& semaphore) {
    for (int32_t spin = 0; spin < spinsBeforeSleep; ++spin) {
        if (sem_trywait(&semaphore) == 0)
            return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    while (sem_wait(&semaphore) != 0) {
    }
}

void* makeQueuedWrites(void*) {
    for (uint32_t next = 0;; ++next) {
        waitFor(writesQueued);
        const Write& write = queue[next % backgroundQueueLength];
        if (!writeFailed && static_cast<int32_t>(fwrite(write.bytes, 1, write.count, writeStream)) != write.count)
            writeFailed = true;
        sem_post(&writesMade);
    }
    return nullptr;
}

bool startWriter() {
    cpu_set_t processors;
    if (sched_getaffinity(0, sizeof processors, &processors) != 0 || CPU_COUNT(&processors) < 2)
        return false;
    if (sem_init(&writesQueued, 0, 0) != 0 || sem_init(&writesMade, 0, 0) != 0)
        return false;
    // A small stack: the writer only calls fwrite, and a stack smaller than
    // a huge page cannot be given one (8 MiB by default could).
    pthread_attr_t attributes;
    pthread_t writer;
    const bool started = pthread_attr_init(&attributes) == 0 &&
                         pthread_attr_setstacksize(&attributes, writerStackSize) == 0 &&
                         pthread_create(&writer, &attributes, makeQueuedWrites, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_detach(writer);
    return started;
}

}  // namespace

bool startBackgroundWrites(FILE* stream) {
    struct stat status;
    const int file = fileno(stream);
    if (file < 0 || fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (!writerStarted)
        writerStarted = startWriter();
    writeStream = stream;
    writeFailed = false;
    return writerStarted;
}

void writeInBackground(const uint8_t* bytes, int32_t count) {
    queue[writesGiven % backgroundQueueLength] = Write{bytes, count};
    ++writesGiven;
    sem_post(&writesQueued);
}

bool awaitBackgroundWrites(int32_t underWay) {
    while (writesGiven - writesSeen > static_cast<uint32_t>(underWay)) {
        waitFor(writesMade);
        ++writesSeen;
    }
    return !writeFailed;
}
