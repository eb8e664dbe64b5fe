// The host's time at which a DOSBox session wrote each of its marker files
// MARK0.TXT, MARK1.TXT, ...: a batch line "ECHO > MARKn.TXT" between two
// commands times what runs between them on the host's clock.
#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

class MarkWatcher {
public:
    using Clock = std::chrono::steady_clock;

    MarkWatcher(const std::filesystem::path& folder, int count) : times_(count) {
        watcher_ = std::thread([this, folder, count]() {
            for (int next = 0; next < count && !stop_;) {
                if (std::filesystem::exists(folder / ("MARK" + std::to_string(next) + ".TXT"))) {
                    times_[next++] = Clock::now();
                    continue;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~MarkWatcher() {
        stop_ = true;
        watcher_.join();
    }
    double secondsBetween(int first, int second) const {
        return std::chrono::duration<double>(times_[second] - times_[first]).count();
    }

private:
    std::vector<Clock::time_point> times_;
    std::atomic<bool> stop_{false};
    std::thread watcher_;
};
