#include "Steps/Step4_Editor/VideoMetadataLoader.h"

#include "Models/AppState.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaProbe.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace VideoMetadataLoader {

std::optional<VideoMetadata> fromMediaInfo(const MediaInfo& info)
{
    if (!info.duration || !(*info.duration > 0) || !std::isfinite(*info.duration))
        return std::nullopt;
    VideoMetadata metadata;
    metadata.duration = *info.duration;
    if (info.video && info.video->width > 0 && info.video->height > 0) {
        metadata.width = info.video->orientedWidth();
        metadata.height = info.video->orientedHeight();
    }
    return metadata;
}

std::optional<VideoMetadata> read(const QString& path)
{
    try {
        return fromMediaInfo(MediaProbe::probe(path));
    } catch (const MediaError&) {
        return std::nullopt;
    }
}

void apply(AppState& state, const VideoMetadata& metadata)
{
    state.setVideoDuration(metadata.duration);
    state.setVideoWidth(metadata.width);
    state.setVideoHeight(metadata.height);
    if (!state.trimEnd())
        state.setTrimEnd(metadata.duration);
}

void load(AppState& state, const QUrl& video)
{
    const QString path = video.isLocalFile() ? video.toLocalFile() : QString();
    // Applied on a later turn of the event loop, even when the read was done before the
    // continuation was attached: the video is compared when the result lands.
    QtConcurrent::run([path] {
        return path.isEmpty() ? std::nullopt : read(path);
    }).then(&state, [&state, video](const std::optional<VideoMetadata>& metadata) {
        QMetaObject::invokeMethod(
            &state,
            [&state, video, metadata] {
                if (metadata && state.videoURL() == video)
                    apply(state, *metadata);
            },
            Qt::QueuedConnection);
    });
}

} // namespace VideoMetadataLoader
