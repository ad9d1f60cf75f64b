#include "Steps/Step4_Editor/VideoMetadataLoader.h"

#include "Models/AppState.h"
#include "Platform/Threads.h"

#include <QFuture>

namespace VideoMetadataLoader {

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
    if (!video.isLocalFile())
        return;
    // Applied on a later turn of the event loop: the video is compared when the result lands.
    Threads::deliver(
        VideoMetadata::probe(video.toLocalFile()), &state, [&state, video](const VideoMetadata::ProbeResult& result) {
            const auto outcome = VideoMetadata::evaluate(result);
            const auto* metadata = std::get_if<VideoMetadata>(&outcome);
            if (metadata && state.videoURL() == video)
                apply(state, *metadata);
        });
}

} // namespace VideoMetadataLoader
