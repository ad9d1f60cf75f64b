#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <optional>

// One HTTP POST through libcurl, as the crash reporter delivers an envelope: http and
// https only, no redirects followed, certificates verified, the answer's body discarded.
// Blocking; run it on the reporter's worker.
namespace SentryTransport {

struct Result {
    // The answer's status code when an HTTP answer came.
    std::optional<long> status;
    // Otherwise what went wrong (connection refused, time-out, ...).
    QString error;
};

// Aborts the transfer soon after `cancel` becomes true.
Result post(const QUrl& url, const QList<QByteArray>& headers, const QByteArray& body,
    std::chrono::milliseconds timeout, const std::atomic<bool>* cancel = nullptr);

} // namespace SentryTransport
