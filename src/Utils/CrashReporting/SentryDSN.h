#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The crash-collection endpoint, given as a Sentry DSN:
//   scheme://publicKey@host[:port][/prefix]/project
// Envelopes are posted to scheme://host[:port][/prefix]/api/project/envelope/ and
// authenticated with the public key. Only http and https are accepted: any other scheme
// would "succeed" without an HTTP answer.
struct SentryDSN {
    QUrl envelopeURL;
    QString publicKey;
    // The configured text (surrounding blanks removed); sent in every envelope header.
    QString rawDSN;

    // None when the text is no usable DSN: not a URL, no key, no host, no project, or a
    // scheme other than http/https. A text without a scheme ("//key@host/1") means https.
    static std::optional<SentryDSN> parse(const QString& text);

    bool operator==(const SentryDSN&) const = default;
};
