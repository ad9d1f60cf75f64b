/*
 * Runs a small HTTP/1.1 receiver on the loopback interface that serves one connection at a time.
 * The constructor binds a free port and starts a thread running serve(). serve() polls the
 * listener in 50 ms steps so the destructor's stop flag is noticed, then accepts a connection and
 * hands it to handle(). handle() reads the headers, the Content-Length body and the request line,
 * stores the Request under the mutex and wakes waitForRequests(). It then answers with the current
 * status, or holds the connection while the status is 0. Connections are served one after another,
 * so a held answer delays every later one.
 */
#include "LoopbackReceiver.h"

#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

LoopbackReceiver::LoopbackReceiver()
{
    // SOCK_CLOEXEC keeps the listening socket out of child processes, such as the probes the tests
    // start.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Any failed step throws, so a constructed receiver always has a listening socket and a known
    // port.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("loopback receiver: cannot listen");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

LoopbackReceiver::~LoopbackReceiver()
{
    // serve() checks the flag at least every 50 ms, and a held answer in handle() checks it every
    // 20 ms, so join() returns soon after.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

std::vector<LoopbackReceiver::Request> LoopbackReceiver::requests() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so callers can read it without holding the lock while the thread keeps
    // appending.
    return m_requests;
}

bool LoopbackReceiver::waitForRequests(std::size_t count) const
{
    std::unique_lock lock(m_mutex);
    // The predicate is checked under the lock, so requests that arrived before the call count too.
    return m_arrived.wait_for(lock, kHang, [&] { return m_requests.size() >= count; });
}

void LoopbackReceiver::serve()
{
    while (!m_stop) {
        pollfd p { m_listener, POLLIN, 0 };
        // A timeout or an interrupted poll just loops back to recheck m_stop.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        handle(connection);
        ::close(connection);
    }
}

void LoopbackReceiver::handle(int connection)
{
    QByteArray data;
    qsizetype headerEnd = -1;
    qsizetype contentLength = 0;
    // Each read waits at most 5 s; a silent or closed peer makes handle() give up without
    // recording anything.
    const auto readMore = [&] {
        pollfd p { connection, POLLIN, 0 };
        if (::poll(&p, 1, 5000) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::read(connection, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        data.append(buffer, n);
        return true;
    };
    // Reads until the blank line that ends the headers; headerEnd is the offset of its "\r\n\r\n".
    while ((headerEnd = data.indexOf("\r\n\r\n")) < 0)
        if (!readMore())
            return;

    Request request;
    // The lines are split on '\n' alone and trimmed, which drops the '\r' that ends each line.
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // With no Content-Length the body is taken as empty.
    contentLength = request.headers.value("content-length", "0").toLongLong();
    // The body starts 4 bytes after headerEnd; for example, headers ending at 120 with
    // Content-Length 300 need at least 424 bytes in data.
    while (data.size() - (headerEnd + 4) < contentLength)
        if (!readMore())
            return;
    request.body = data.mid(headerEnd + 4, contentLength);
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    // Notifying after the lock is released lets the woken waiters take the mutex at once.
    m_arrived.notify_all();

    // Status 0 holds the answer until another status is set (or the receiver stops).
    while (m_status == 0 && !m_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int status = m_status;
    // A stop while the answer was held closes the connection without any answer.
    if (status == 0)
        return;
    const QByteArray answer = "HTTP/1.1 " + QByteArray::number(status)
        + " Answer\r\nContent-Type: text/plain\r\nContent-Length: 15\r\nConnection: close\r\n\r\nreceiver-answer";
    [[maybe_unused]] const ssize_t written = ::write(connection, answer.constData(), std::size_t(answer.size()));
}
