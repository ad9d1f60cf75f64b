#include "Steps/Step3_VideoImport/VideoLoader.h"

#include "Models/AppState.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Threads.h"

#include <cmath>
#include <exception>

VideoLoader& VideoLoader::of(AppState& state)
{
    if (auto* loader = state.findChild<VideoLoader*>(QString(), Qt::FindDirectChildrenOnly))
        return *loader;
    return *new VideoLoader(state, mediaProbe());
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
    ++*m_latest;
}

VideoLoader::Probe VideoLoader::mediaProbe()
{
    return [](const QString& path, const StillWanted& stillWanted) {
        return Threads::run([path, stillWanted]() -> ProbeResult {
            try {
                return MediaProbe::probe(path, [&stillWanted] { return stillWanted && !stillWanted(); });
            } catch (const std::exception&) {
                return std::nullopt;
            }
        });
    };
}

std::variant<VideoLoader::VideoFields, L10nKey> VideoLoader::evaluate(const ProbeResult& result)
{
    if (!result)
        return L10nKey::couldNotReadMetadata;
    if (!result->duration || !std::isfinite(*result->duration) || !(*result->duration > 0))
        return L10nKey::couldNotReadDuration;
    VideoFields fields;
    fields.duration = *result->duration;
    if (result->video) {
        fields.width = std::abs(result->video->orientedWidth());
        fields.height = std::abs(result->video->orientedHeight());
    }
    return fields;
}

void VideoLoader::load(const QUrl& url, QObject* requester, std::function<void(L10nKey)> onFailure)
{
    const quint64 request = ++*m_latest;
    const QPointer<QObject> guard(requester);
    if (!url.isLocalFile()) {
        finish(request, url, std::nullopt, guard, onFailure);
        return;
    }
    StillWanted stillWanted = [latest = m_latest, request] { return *latest == request; };
    Threads::deliver(m_probe(url.toLocalFile(), stillWanted), this,
        [=, this](const ProbeResult& result) { finish(request, url, result, guard, onFailure); });
}

void VideoLoader::finish(quint64 request, const QUrl& url, const ProbeResult& result,
    const QPointer<QObject>& requester, const std::function<void(L10nKey)>& onFailure)
{
    if (request != *m_latest)
        return;
    const auto outcome = evaluate(result);
    if (const auto* failure = std::get_if<L10nKey>(&outcome)) {
        if (requester && onFailure)
            onFailure(*failure);
        return;
    }
    const auto& fields = std::get<VideoFields>(outcome);
    m_state.setVideoURL(url);
    m_state.setVideoDuration(fields.duration);
    m_state.setVideoWidth(fields.width);
    m_state.setVideoHeight(fields.height);
    m_state.setTrimStart(0);
    m_state.setTrimEnd(std::nullopt);
}
