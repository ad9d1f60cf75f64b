#pragma once

#include <QObject>

#include <csignal>
#include <initializer_list>
#include <utility>
#include <vector>

class QSocketNotifier;

// The signals that ask a program to stop (Ctrl+C's SIGINT, SIGTERM at logout, SIGHUP when
// its terminal goes), turned into an ordinary event: the handler only notes the first one
// and writes a byte into a pipe, and the program stops where it chooses, cleaning up as on
// any other stop, either through its event loop (`received`) or by asking `caught()`
// between steps of its work. While it lives, a write past the file-size limit fails with
// EFBIG, as on a full disk, instead of SIGXFSZ killing the process.
//
// One at a time in a process, made on the main thread; when it goes, the signals are
// handled as they were before.
class ProcessSignals final : public QObject {
    Q_OBJECT
public:
    explicit ProcessSignals(
        std::initializer_list<int> stopping = { SIGINT, SIGTERM, SIGHUP }, QObject* parent = nullptr);
    ~ProcessSignals() override;
    ProcessSignals(const ProcessSignals&) = delete;
    ProcessSignals& operator=(const ProcessSignals&) = delete;

    // The first stopping signal caught, 0 while none. Any thread.
    int caught() const;

signals:
    // The first stopping signal, once, on a turn of the event loop after it came.
    void received(int signal);

private:
    void wake();

    std::vector<std::pair<int, struct sigaction>> m_previous;
    QSocketNotifier* m_notifier = nullptr;
    bool m_announced = false;
};
