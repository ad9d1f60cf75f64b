#include "Models/VideoMetadata.h"

#include "Platform/Media/MediaProbe.h"
#include "Platform/Threads.h"

#include <cmath>
#include <exception>

QFuture<VideoMetadata::ProbeResult> VideoMetadata::probe(const QString& path, const StillWanted& stillWanted)
{
    return Threads::run([path, stillWanted]() -> ProbeResult {
        try {
            return MediaProbe::probe(path, [&stillWanted] { return stillWanted && !stillWanted(); });
        } catch (const std::exception&) {
            return std::nullopt;
        }
    });
}

std::variant<VideoMetadata, L10nKey> VideoMetadata::evaluate(const ProbeResult& result)
{
    if (!result)
        return L10nKey::couldNotReadMetadata;
    if (!result->duration || !std::isfinite(*result->duration) || !(*result->duration > 0))
        return L10nKey::couldNotReadDuration;
    VideoMetadata metadata;
    metadata.duration = *result->duration;
    if (result->video) {
        metadata.width = std::abs(result->video->displayWidth());
        metadata.height = std::abs(result->video->displayHeight());
    }
    return metadata;
}
