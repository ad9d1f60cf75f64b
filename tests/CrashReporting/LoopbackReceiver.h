#pragma once

#include "EventLoop.h"

#include <QByteArray>
#include <QMap>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// A tiny HTTP server on 127.0.0.1 (a free port) that records each request and answers it
// with the status it is told to give, or holds it without an answer.
class LoopbackReceiver {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    LoopbackReceiver();
    ~LoopbackReceiver();

    quint16 port() const { return m_port; }
    // The status of the answers from now on; 0 holds them until another status is set.
    void setStatus(int status) { m_status = status; }
    std::vector<Request> requests() const;
    // Waits until `count` requests have arrived; false if they have not after kHang.
    bool waitForRequests(std::size_t count) const;

private:
    void serve();
    void handle(int connection);

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<int> m_status { 200 };
    std::atomic<bool> m_stop { false };
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<Request> m_requests;
    std::thread m_thread;
};
