/*
 * Reads this process's thread and memory figures from /proc/self. threads() lists each task
 * directory, takes the first field of its schedstat as the thread's processor time in ns and its
 * comm as its name, and names the thread whose id is the process id "main". cpuNsBetween and
 * cpuMsByName take two such readings and subtract them thread by thread, starting from zero for a
 * thread missing from the earlier one. memory() reads VmRSS and VmHWM from the status file and
 * converts kB to MB.
 */
#include "ProcessUsage.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

// An empty array when the file cannot be opened; callers then skip the thread or read the figure
// as 0.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The "Name: <n> kB" line of /proc/self/status, in MB.
double statusMb(const QByteArray& status, const QByteArray& name)
{
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

} // namespace

ProcessUsage::Threads ProcessUsage::threads()
{
    Threads threads;
    const int self = int(getpid());
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& id : ids) {
        const QString task = QStringLiteral("/proc/self/task/") + id;
        const QByteArray schedstat = readAll(task + QStringLiteral("/schedstat"));
        if (schedstat.isEmpty())
            continue; // ended meanwhile
        const int tid = id.toInt();
        const QString name = tid == self ? QStringLiteral("main")
                                         : QString::fromUtf8(readAll(task + QStringLiteral("/comm")).trimmed());
        threads[tid] = { name, schedstat.split(' ').value(0).toLongLong() };
    }
    return threads;
}

long long ProcessUsage::cpuNsBetween(const Threads& before, const Threads& after)
{
    long long sum = 0;
    for (const auto& [tid, thread] : after) {
        const auto earlier = before.find(tid);
        // For example, 5 ms in the first reading and 12 ms in the second adds 7 ms.
        sum += thread.cpuNs - (earlier == before.end() ? 0 : earlier->second.cpuNs);
    }
    return sum;
}

std::map<QString, double> ProcessUsage::cpuMsByName(const Threads& before, const Threads& after)
{
    std::map<QString, double> byName;
    for (const auto& [tid, thread] : after) {
        const auto earlier = before.find(tid);
        // Threads with the same name, such as several workers that share a comm, are added into
        // one entry.
        byName[thread.name] += (thread.cpuNs - (earlier == before.end() ? 0 : earlier->second.cpuNs)) / 1e6;
    }
    return byName;
}

ProcessUsage::Memory ProcessUsage::memory()
{
    const QByteArray status = readAll(QStringLiteral("/proc/self/status"));
    return { statusMb(status, "VmRSS"), statusMb(status, "VmHWM") };
}
