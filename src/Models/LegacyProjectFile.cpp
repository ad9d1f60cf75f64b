/*
 * Reads the older project layout: an optional version, the shared fields in their older form, and
 * an optional video path.
 */
#include "Models/LegacyProjectFile.h"

#include "Models/DocumentCoding.h"

LegacyProjectFile LegacyProjectFile::decode(const Json::Reader& r)
{
    std::optional<qint64> version;
    if (auto v = r.optional(QStringLiteral("version")))
        version = v->toInteger();
    DocumentFields shared = DocumentFields::decode(r, kLayout);
    return { std::move(shared), version, DocumentCoding::optionalString(r, QStringLiteral("videoPath")) };
}
