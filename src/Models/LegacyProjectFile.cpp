#include "Models/LegacyProjectFile.h"

#include "Models/DocumentCoding.h"

LegacyProjectFile LegacyProjectFile::decode(const Json::Reader& r)
{
    using DocumentCoding::optionalValue;
    LegacyProjectFile d;
    if (auto v = r.optional(QStringLiteral("version")))
        d.version = v->toInteger();
    d.selectedSport = optionalValue<SportID>(r, QStringLiteral("selectedSport"));
    d.selectedTemplate = optionalValue<TemplateID>(r, QStringLiteral("selectedTemplate"));
    d.matchConfig = optionalValue<MatchConfig>(r, QStringLiteral("matchConfig"));
    d.markers = r.at(QStringLiteral("markers")).map<Marker>(&DocumentCoding::decodeLegacyMarker);
    d.initialScore = optionalValue<ScoreState>(r, QStringLiteral("initialScore"));
    d.scoreboardPositionX = r.at(QStringLiteral("scoreboardPositionX")).toDouble();
    d.scoreboardPositionY = r.at(QStringLiteral("scoreboardPositionY")).toDouble();
    d.trimStart = r.at(QStringLiteral("trimStart")).toDouble();
    d.trimEnd = DocumentCoding::optionalDouble(r, QStringLiteral("trimEnd"));
    d.watermarkPath = DocumentCoding::optionalString(r, QStringLiteral("watermarkPath"));
    d.watermarkCorner = optionalValue<WatermarkCorner>(r, QStringLiteral("watermarkCorner"));
    d.videoPath = DocumentCoding::optionalString(r, QStringLiteral("videoPath"));
    return d;
}
