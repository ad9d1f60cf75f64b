/*
 * Keeps one loader per AppState, as its direct child, and numbers each load from a shared atomic
 * counter. A load's result is applied only if the counter still holds its number when the result
 * arrives. A newer load, a reset or the loader's destruction each bump the counter, which voids
 * every load still running.
 */
#include "Steps/Step3_VideoImport/VideoLoader.h"

#include "Models/AppState.h"
#include "Platform/Threads.h"

// Only direct children are searched. The first call finds none and makes a loader owned by the
// state.
VideoLoader& VideoLoader::of(AppState& state)
{
    if (auto* loader = state.findChild<VideoLoader*>(QString(), Qt::FindDirectChildrenOnly))
        return *loader;
    return *new VideoLoader(state, &VideoMetadata::probe);
}

VideoLoader::VideoLoader(AppState& state, Probe probe)
    : QObject(&state)
    , m_state(state)
    , m_probe(std::move(probe))
{
    // A reset starts a new match: nothing read for the old one may land in it.
    connect(&state, &AppState::didReset, this, [this] { ++*m_latest; });
}

VideoLoader::~VideoLoader()
{
    // Workers hold the counter through their own shared pointer, so this bump still reaches a
    // running probe after the loader is gone.
    ++*m_latest;
}

void VideoLoader::load(const QUrl& url, QObject* requester, OnFailure onFailure)
{
    const quint64 request = ++*m_latest;
    const QPointer<QObject> guard(requester);
    if (!url.isLocalFile()) {
        finish(request, url, std::nullopt, guard, onFailure);
        return;
    }
    // The lambda copies the shared pointer, so it stays valid on the worker whatever happens to
    // the loader.
    VideoMetadata::StillWanted stillWanted = [latest = m_latest, request] { return *latest == request; };
    Threads::deliver(m_probe(url.toLocalFile(), stillWanted), this,
        [=, this](const VideoMetadata::ProbeResult& result) { finish(request, url, result, guard, onFailure); });
}

void VideoLoader::finish(quint64 request, const QUrl& url, const VideoMetadata::ProbeResult& result,
    const QPointer<QObject>& requester, const OnFailure& onFailure)
{
    // A newer load, a reset or the destruction has moved the counter on: neither the callback nor
    // the state is touched.
    if (request != *m_latest)
        return;
    const auto outcome = VideoMetadata::evaluate(result);
    if (const auto* failure = std::get_if<VideoMetadata::Failure>(&outcome)) {
        if (requester && onFailure)
            onFailure(*failure);
        return;
    }
    const auto& metadata = std::get<VideoMetadata>(outcome);
    m_state.setVideoURL(url);
    m_state.setVideoDuration(metadata.duration);
    m_state.setVideoWidth(metadata.width);
    m_state.setVideoHeight(metadata.height);
    m_state.setTrimStart(0);
    m_state.setTrimEnd(std::nullopt);
}
