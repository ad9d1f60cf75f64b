#include "Steps/Step4_Editor/EditorController.h"

#include "Models/AppState.h"
#include "Platform/Media/MediaTime.h"
#include "Platform/Player/Player.h"
#include "Steps/Step4_Editor/VideoMetadataLoader.h"

#include <algorithm>
#include <cmath>

EditorController::EditorController(AppState& state, QUndoStack* undo, PlayerFactory makePlayer, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_undo(undo)
    , m_makePlayer(std::move(makePlayer))
{
}

// The state may be gone already (its window is being destroyed): only the player goes.
EditorController::~EditorController() = default;

void EditorController::setupPlayer()
{
    const std::optional<QUrl>& video = m_state.videoURL();
    if (!video || m_player)
        return;
    std::unique_ptr<Player> made = m_makePlayer();
    if (!made)
        return;
    m_player = std::move(made);
    Player* player = m_player.get();
    m_seekHeldUntil.reset();
    connect(player, &Player::timeChanged, this, &EditorController::followPlayer);
    connect(player, &Player::ended, this, [this] { m_state.setIsPlaying(false); });
    // Play at the very end refuses, without an end of its own to report: the flag follows.
    connect(player, &Player::playingChanged, this, [this](bool playing) {
        if (!playing)
            m_state.setIsPlaying(false);
    });
    connect(player, &Player::loaded, this, &EditorController::startAtPlayhead);
    // The board over a paused frame is the one the export draws on it (AppState::liveScore).
    const auto followShownFrame = [this] { m_state.setShownFrame(m_player->shownFrame()); };
    connect(player, &Player::shownFrameChanged, this, followShownFrame);
    followShownFrame();
    player->open(video->isLocalFile() ? video->toLocalFile() : video->toString());
    if (m_state.videoDuration() == 0)
        VideoMetadataLoader::load(m_state, *video);
    emit playerChanged();
}

void EditorController::teardownPlayer()
{
    if (m_player) {
        m_player->disconnect(this);
        m_player->pause();
        m_player.reset();
        emit playerChanged();
    }
    // Nothing plays any more; a flag left on would show a pause symbol over a paused video
    // in the next editor, and make its first press of Space do nothing.
    m_state.setIsPlaying(false);
    m_state.setShownFrame(std::nullopt);
}

// A new player starts at the video's beginning; the playhead may lie elsewhere (the editor
// shown again, or another video). Put the picture where the playhead is, or the playhead
// at the start, so that the frame shown, the score over it and a new marker agree.
void EditorController::startAtPlayhead()
{
    const double time = m_state.currentTime();
    if (time > 0 && time <= videoEnd())
        seekTo(time);
    else if (time != 0)
        m_state.setCurrentTime(0);
}

// Rows, clicks and keys may name a time after the picture's end, where only the sound goes
// on: the playhead goes where the picture ends, as at the end of play, so that the frame
// shown, the score over it and a marker added there agree.
void EditorController::seekTo(double seconds)
{
    if (m_player && std::isfinite(seconds)) {
        seconds = timeWithinVideo(seconds, videoEnd(), m_player->lastFrame());
        seekPlayer(seconds);
    }
    m_state.setCurrentTime(seconds);
}

void EditorController::seekPlayer(double seconds)
{
    m_seekHeldUntil = seconds;
    m_player->seek(seconds);
}

// A seek to 2.003 s on a 30 fps video shows the frame that starts at 2.000 s, and the
// player reports 2.000 s: the playhead keeps 2.003 s, so that the score in force is the one
// of a marker placed there. A seek to the same instant as a frame's start shows that frame,
// whose report the playhead keeps its time for too. Playing on, the reports pass it and the
// playhead follows again, up to the last frame's last moment: the sound may play on after
// it, the picture does not.
void EditorController::followPlayer(double seconds)
{
    seconds = timeWithinVideo(seconds, videoEnd(), m_player->lastFrame());
    if (m_seekHeldUntil) {
        if (MediaTime::begunBy(seconds, *m_seekHeldUntil))
            return;
        m_seekHeldUntil.reset();
    }
    m_state.setCurrentTime(seconds);
}

double EditorController::timeWithinVideo(double seconds, double end, const std::optional<FrameTime>& lastFrame)
{
    if (lastFrame && lastFrame->start >= 0 && (end <= 0 || lastFrame->start <= end)) {
        const double frameEnd = end > 0 ? std::min(lastFrame->end, end) : lastFrame->end;
        return std::clamp(seconds, 0.0, MediaTime::lastMoment(lastFrame->start, frameEnd));
    }
    if (end > 0 && seconds > end)
        return end;
    return std::max(seconds, 0.0);
}

// The video's length as the import step read it; the player's, while that is not known
// (a project opened, its video not read yet).
double EditorController::videoEnd() const
{
    return m_state.videoDuration() > 0 ? m_state.videoDuration() : m_player->duration();
}

void EditorController::seekRelative(double offset)
{
    seekTo(std::max(0.0, std::min(m_state.currentTime() + offset, m_state.videoDuration())));
}

void EditorController::togglePlay()
{
    if (!m_player)
        return;
    if (m_state.isPlaying()) {
        m_player->pause();
        m_state.setIsPlaying(false);
    } else {
        m_player->play();
        m_state.setIsPlaying(true);
    }
}

void EditorController::addMarkerAtCurrentTime()
{
    m_state.addMarkerAtCurrentTime(m_undo);
}

void EditorController::back()
{
    if (m_player)
        m_player->pause();
    m_state.setIsPlaying(false);
    m_state.setStep(WizardStep::videoImport);
}

void EditorController::openVideo()
{
    m_state.setStep(WizardStep::videoImport);
}
