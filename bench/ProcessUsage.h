#pragma once

#include <QString>

#include <map>
#include <vector>

// What this process uses, read from /proc: each thread's processor time as the scheduler
// counts it (ns, /proc/self/task/*/schedstat) and the process's memory (/proc/self/status).
class ProcessUsage {
public:
    struct Thread {
        QString name; // the thread's own (comm), "main" for the main thread
        long long cpuNs = 0;
    };
    // The threads living now, by id.
    using Threads = std::map<int, Thread>;
    static Threads threads();
    // The processor time the threads took between two readings: of those that lived at both,
    // what they added; of those begun since, all of theirs (a thread that ended between them
    // is not counted).
    static long long cpuNsBetween(const Threads& before, const Threads& after);
    // The same, added up by the threads' names, in ms.
    static std::map<QString, double> cpuMsByName(const Threads& before, const Threads& after);

    struct Memory {
        double rssMb = 0; // resident now (VmRSS)
        double peakMb = 0; // the highest resident so far (VmHWM)
    };
    static Memory memory();
};
