/*
 * Runs SentryTransport::post against a LoopbackReceiver on the loopback interface and checks both
 * what reaches the receiver and what post returns. An answered request yields its status without
 * following redirects. A refused connection or a time-out yields an error text and no status.
 * Setting the cancel flag ends a transfer early, with an error that is not a time-out.
 */
#include "LoopbackReceiver.h"

#include "Utils/CrashReporting/SentryTransport.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Builds an envelope-style address on the receiver's port; the path is checked again as it
// arrives.
QUrl receiverURL(const LoopbackReceiver& receiver)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/api/42/envelope/").arg(receiver.port()));
}

TEST(SentryTransport, PostsTheBodyWithTheHeaders)
{
    LoopbackReceiver receiver;
    // The body carries non-ASCII bytes and a newline, so an exact match shows it was sent byte for
    // byte.
    const QByteArray body("line one\nline two \xC3\xA9\n", 20);
    const auto result = SentryTransport::post(receiverURL(receiver),
        { "Content-Type: application/x-sentry-envelope", "X-Sentry-Auth: Sentry sentry_key=k" }, body, kHang);
    EXPECT_EQ(result.status, 200);
    const auto requests = receiver.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/42/envelope/");
    // Header names are looked up in lowercase.
    EXPECT_EQ(requests[0].headers.value("content-type"), "application/x-sentry-envelope");
    EXPECT_EQ(requests[0].headers.value("x-sentry-auth"), "Sentry sentry_key=k");
    EXPECT_FALSE(requests[0].headers.contains("expect"));
    EXPECT_EQ(requests[0].body, body);
}

TEST(SentryTransport, ReturnsTheAnswerStatusWithoutFollowingRedirects)
{
    LoopbackReceiver receiver;
    // One post per status, including a redirect and error codes; 307 coming back as the status,
    // with five requests in all, shows the redirect was not followed.
    for (const int status : { 202, 307, 400, 429, 500 }) {
        receiver.setStatus(status);
        const auto result = SentryTransport::post(receiverURL(receiver), {}, "x", kHang);
        EXPECT_EQ(result.status, status);
        // Any answered status, even 4xx or 5xx, leaves the error text empty; only a failed
        // transfer sets it.
        EXPECT_TRUE(result.error.isEmpty());
    }
    EXPECT_EQ(receiver.requests().size(), 5u);
}

TEST(SentryTransport, ReportsFailuresWithoutAStatus)
{
    // A port that was free a moment ago: nothing listens there.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind lets the kernel pick a free one, which getsockname then
    // reads back before close releases it.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    const auto refused = SentryTransport::post(
        QUrl(QStringLiteral("http://127.0.0.1:%1/api/1/envelope/").arg(ntohs(address.sin_port))), {}, "x", kHang);
    EXPECT_FALSE(refused.status);
    EXPECT_FALSE(refused.error.isEmpty());

    // A receiver that never answers: only the time limit ends the transfer.
    LoopbackReceiver silent;
    silent.setStatus(0);
    const auto timedOut = SentryTransport::post(receiverURL(silent), {}, "x", 300ms);
    EXPECT_FALSE(timedOut.status);
    // The error must name the time-out, which sets this case apart from the cancel test below.
    EXPECT_TRUE(timedOut.error.contains("timed out", Qt::CaseInsensitive)) << timedOut.error.toStdString();
}

TEST(SentryTransport, CancelAbortsATransferInFlight)
{
    LoopbackReceiver silent;
    silent.setStatus(0);
    std::atomic<bool> cancel { false };
    // Sets the flag only once the receiver holds the request, so the cancel lands on a transfer
    // already in flight.
    std::thread canceller([&] {
        silent.waitForRequests(1);
        cancel = true;
    });
    // The receiver never answers: the transfer ends by the cancel, not by its time limit.
    const auto result = SentryTransport::post(receiverURL(silent), {}, "x", kHang, &cancel);
    canceller.join();
    EXPECT_FALSE(result.status);
    EXPECT_FALSE(result.error.isEmpty());
    // The error must not name a time-out, which tells this ending apart from the one in the test
    // above.
    EXPECT_FALSE(result.error.contains("timed out", Qt::CaseInsensitive)) << result.error.toStdString();
}

} // namespace
