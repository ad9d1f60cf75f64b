#include "Steps/Step4_Editor/VideoMetadataLoader.h"

#include "Models/AppState.h"
#include "Platform/Threads.h"

#include <QFuture>

namespace VideoMetadataLoader {

void apply(AppState& state, const VideoLoader::VideoFields& fields)
{
    state.setVideoDuration(fields.duration);
    state.setVideoWidth(fields.width);
    state.setVideoHeight(fields.height);
    if (!state.trimEnd())
        state.setTrimEnd(fields.duration);
}

void load(AppState& state, const QUrl& video)
{
    if (!video.isLocalFile())
        return;
    // Applied on a later turn of the event loop: the video is compared when the result lands.
    Threads::deliver(VideoLoader::mediaProbe()(video.toLocalFile(), {}), &state,
        [&state, video](const VideoLoader::ProbeResult& result) {
            const auto outcome = VideoLoader::evaluate(result);
            const auto* fields = std::get_if<VideoLoader::VideoFields>(&outcome);
            if (fields && state.videoURL() == video)
                apply(state, *fields);
        });
}

} // namespace VideoMetadataLoader
