#include "background_write.h"

#include <atomic>

#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/stat.h>

namespace {

struct Write {
    const uint8_t* bytes;
    int32_t count;
};

// All the state of writing in the background. The thread lives as long as
// the program: it waits for work between runs of the applier, and the
// program may end while it waits. Semaphores, which have no destructors to
// run at exit under a waiting thread, count the writes queued and those
// made (posting and waiting also order the memory between the two threads).
// Each run starts with the rest as new, whatever the run before it left.
struct BackgroundWriter {
    bool threadStarted;
    sem_t writesQueued;
    sem_t writesMade;
    Write queue[backgroundQueueLength];
    FILE* stream;
    std::atomic<bool> failed;  // a write of this run took fewer bytes
    // The applier's.
    uint32_t writesGiven;
    uint32_t writesSeen;  // writes known to be made
};

const size_t writerStackSize = 256 * 1024;
BackgroundWriter writer;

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
        waitFor(writer.writesQueued);
        const Write& write = writer.queue[next % backgroundQueueLength];
        if (!writer.failed && static_cast<int32_t>(fwrite(write.bytes, 1, write.count, writer.stream)) != write.count)
            writer.failed = true;
        sem_post(&writer.writesMade);
    }
    return nullptr;
}

bool startWriter() {
    cpu_set_t processors;
    if (sched_getaffinity(0, sizeof processors, &processors) != 0 || CPU_COUNT(&processors) < 2)
        return false;
    if (sem_init(&writer.writesQueued, 0, 0) != 0 || sem_init(&writer.writesMade, 0, 0) != 0)
        return false;
    // A small stack: the writer only calls fwrite, and a stack smaller than
    // a huge page cannot be given one (8 MiB by default could).
    pthread_attr_t attributes;
    pthread_t thread;
    const bool started = pthread_attr_init(&attributes) == 0 &&
                         pthread_attr_setstacksize(&attributes, writerStackSize) == 0 &&
                         pthread_create(&thread, &attributes, makeQueuedWrites, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_detach(thread);
    return started;
}

}  // namespace

bool startBackgroundWrites(FILE* stream) {
    // Every write of the run before is over: each run ends by waiting for
    // them, on success and on failure alike.
    writer.stream = nullptr;
    writer.failed = false;
    struct stat status;
    const int file = stream == nullptr ? -1 : fileno(stream);
    if (file < 0 || fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (!writer.threadStarted)
        writer.threadStarted = startWriter();
    if (writer.threadStarted)
        writer.stream = stream;
    return writer.threadStarted;
}

void writeInBackground(const uint8_t* bytes, int32_t count) {
    writer.queue[writer.writesGiven % backgroundQueueLength] = Write{bytes, count};
    ++writer.writesGiven;
    sem_post(&writer.writesQueued);
}

bool awaitBackgroundWrites(int32_t underWay) {
    while (writer.writesGiven - writer.writesSeen > static_cast<uint32_t>(underWay)) {
        waitFor(writer.writesMade);
        ++writer.writesSeen;
    }
    return !writer.failed;
}
