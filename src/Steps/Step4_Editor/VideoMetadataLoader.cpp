#include "Steps/Step4_Editor/VideoMetadataLoader.h"

#include "Models/AppState.h"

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
    // Applied on a later turn of the event loop, even when the read was done before the
    // continuation was attached: the video is compared when the result lands.
    VideoLoader::mediaProbe()(video.toLocalFile())
        .then(&state, [&state, video](const VideoLoader::ProbeResult& result) {
            QMetaObject::invokeMethod(
                &state,
                [&state, video, result] {
                    const auto outcome = VideoLoader::evaluate(result);
                    const auto* fields = std::get_if<VideoLoader::VideoFields>(&outcome);
                    if (fields && state.videoURL() == video)
                        apply(state, *fields);
                },
                Qt::QueuedConnection);
        });
}

} // namespace VideoMetadataLoader
