/*
 * Runs the media probe off the calling thread and turns what it returns into metadata or a
 * failure. probe catches every exception into a ProbeResult, so its future always ends with a
 * value; evaluate then reads that value, checking the duration before taking the size.
 */
#include "Models/VideoMetadata.h"

#include "Models/MediaCause.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Threads.h"

#include <cmath>
#include <exception>

QFuture<VideoMetadata::ProbeResult> VideoMetadata::probe(const QString& path, const StillWanted& stillWanted)
{
    return Threads::run([path, stillWanted]() -> ProbeResult {
        try {
            // The probe is told to stop only when a non-empty stillWanted returns false.
            return MediaProbe::probe(path, [&stillWanted] { return stillWanted && !stillWanted(); });
        } catch (const MediaError& error) {
            ProbeResult refused;
            // A refused container takes precedence over a cause; an error with neither gives an
            // empty result, as any other exception does below.
            if (error.kind() == MediaError::Kind::unsupportedContainer)
                refused.refusedContainer = error.container();
            else if (const std::optional<MediaCause> cause = MediaCause::of(error))
                refused.cause = cause->key;
            return refused;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    });
}

std::variant<VideoMetadata, VideoMetadata::Failure> VideoMetadata::evaluate(const ProbeResult& result)
{
    const std::optional<MediaInfo>& media = result.media;
    if (!media && result.cause)
        return Failure(L10nKey::couldNotReadMetadata, *result.cause);
    if (!media)
        return Failure(L10nKey::couldNotReadMetadata, result.refusedContainer);
    // Rejects a missing, infinite or NaN duration, and also 0 and negative ones such as -1.
    if (!media->duration || !std::isfinite(*media->duration) || !(*media->duration > 0))
        return L10nKey::couldNotReadDuration;
    VideoMetadata metadata;
    metadata.duration = *media->duration;
    if (media->video) {
        // abs keeps the stored size non-negative whatever sign the reported display size carries.
        metadata.width = std::abs(media->video->displayWidth());
        metadata.height = std::abs(media->video->displayHeight());
    }
    return metadata;
}
