#include "Utils/CrashReporting/SentryDSN.h"

#include <QStringList>

namespace {

// The key goes into an HTTP header: characters that could end or split the header value
// are refused (Sentry keys are hexadecimal).
bool isSafeKey(const QString& key)
{
    if (key.isEmpty())
        return false;
    for (const QChar c : key) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
            || c == u'_' || c == u'.' || c == u'~';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

std::optional<SentryDSN> SentryDSN::parse(const QString& text)
{
    const QString raw = text.trimmed();
    const QUrl url(raw, QUrl::StrictMode);
    if (raw.isEmpty() || !url.isValid())
        return std::nullopt;

    const QString key = url.userName(QUrl::FullyDecoded);
    if (!isSafeKey(key))
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;

    const QString scheme = url.scheme().isEmpty() ? QStringLiteral("https") : url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;

    // The project is the last path segment; whatever comes before it is a path prefix
    // under which the service is mounted.
    QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return std::nullopt;
    const QString project = segments.takeLast();
    QString path;
    for (const QString& s : segments)
        path += QLatin1Char('/') + s;
    path += QStringLiteral("/api/") + project + QStringLiteral("/envelope/");

    QUrl endpoint;
    endpoint.setScheme(scheme);
    endpoint.setHost(url.host());
    endpoint.setPort(url.port());
    endpoint.setPath(path);
    if (!endpoint.isValid())
        return std::nullopt;

    return SentryDSN { endpoint, key, raw };
}
