#pragma once

#include <sys/types.h>

#include <vector>

// Other work on the same cores as the bench, as on a busy machine: video encoders (the ffmpeg
// CLI encoding a generated picture with libx264 to nothing, one thread each), four for each
// core the bench may run on. They inherit the bench's CPU affinity, so they take turns with it
// on those cores. They end with this object, and also when the bench is stopped by Ctrl+C,
// SIGTERM or SIGHUP, or dies (each child is told to end with its parent).
class BusyLoad {
public:
    static constexpr int kPerCore = 4;

    // Starts nothing for `count` 0.
    explicit BusyLoad(int count);
    ~BusyLoad();
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

    // The cores this process may run on.
    static int allowedCores();

    int count() const { return int(m_pids.size()); }
    // Holds the encoders still (SIGSTOP) or lets them go on (SIGCONT): the bench's own
    // preparation (ffmpeg decoding a clip's frames) is not what it measures.
    void hold(bool held);

private:
    std::vector<pid_t> m_pids;
};
