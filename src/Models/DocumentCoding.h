#pragma once

#include "Models/Types.h"

#include <QPointF>
#include <QString>
#include <QUrl>

#include <optional>

// Rules shared by the saved session and the project document.
namespace DocumentCoding {

// A stored scoreboard centre; a coordinate above 1 (a frame fraction no drag produces)
// puts the scoreboard back at its default place. Exactly 1, zero and negatives stay.
QPointF restoredScoreboardPosition(double x, double y);

// Optional keys: absent or null reads as none.
template <typename T> std::optional<T> optionalValue(const Json::Reader& reader, const QString& key)
{
    if (auto v = reader.optional(key))
        return v->as<T>();
    return std::nullopt;
}
std::optional<double> optionalDouble(const Json::Reader& reader, const QString& key);
std::optional<QString> optionalString(const Json::Reader& reader, const QString& key);

// A marker of the older layouts, whose score is a bare tennis-style score.
Marker decodeLegacyMarker(const Json::Reader& reader);

// The plain file-system path of a file URL, as both documents store it.
QString storedPath(const QUrl& url);

} // namespace DocumentCoding
