/*
 * Decoding helpers shared by both documents: optional keys read as none, old markers get a bare
 * tennis-style score, and URLs are stored as plain paths.
 */
#include "Models/DocumentCoding.h"

#include "Models/AppState.h"

namespace DocumentCoding {

QPointF restoredScoreboardPosition(double x, double y)
{
    // Only a value above 1 counts; a NaN fails both tests and is returned as stored.
    if (x > 1.0 || y > 1.0)
        return AppState::kDefaultScoreboardPosition;
    return { x, y };
}

std::optional<double> optionalDouble(const Json::Reader& reader, const QString& key)
{
    if (auto v = reader.optional(key))
        return v->toDouble();
    return std::nullopt;
}

std::optional<QString> optionalString(const Json::Reader& reader, const QString& key)
{
    if (auto v = reader.optional(key))
        return v->toString();
    return std::nullopt;
}

Marker decodeLegacyMarker(const Json::Reader& r)
{
    Marker m;
    m.id = r.at(QStringLiteral("id")).toUuid();
    m.startTime = r.at(QStringLiteral("startTime")).toDouble();
    m.score = r.at(QStringLiteral("score")).as<ScoreState>();
    m.label = optionalString(r, QStringLiteral("label"));
    return m;
}

QString storedPath(const QUrl& url)
{
    // A URL that is not a local file keeps only its path part, without its scheme or host.
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

} // namespace DocumentCoding
