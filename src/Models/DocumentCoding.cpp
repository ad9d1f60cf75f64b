#include "Models/DocumentCoding.h"

#include "Models/AppState.h"

namespace DocumentCoding {

QPointF restoredScoreboardPosition(double x, double y)
{
    if (x > 1.0 || y > 1.0)
        return AppState::kDefaultScoreboardPosition;
    return { x, y };
}

Marker decodeLegacyMarker(const Json::Reader& r)
{
    Marker m;
    m.id = r.at(QStringLiteral("id")).toUuid();
    m.startTime = r.at(QStringLiteral("startTime")).toDouble();
    m.score = r.at(QStringLiteral("score")).as<ScoreState>();
    if (auto label = r.optional(QStringLiteral("label")))
        m.label = label->toString();
    return m;
}

QString storedPath(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

} // namespace DocumentCoding
