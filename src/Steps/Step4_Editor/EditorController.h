#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class Player;
class QUndoStack;
struct FrameTime;

// The editor's actions and its player, without a window: the player exists from set-up
// to teardown (one per showing of the editor, for the state's video); the seek, skip,
// play, add-marker and back actions the editor's buttons, keys and menu commands run.
// Main thread only.
class EditorController final : public QObject {
    Q_OBJECT

public:
    using PlayerFactory = std::function<std::unique_ptr<Player>()>;

    // Skip of the arrow keys and skip buttons, in seconds.
    static constexpr double kSkipSeconds = 5;

    // `undo` (may be null) takes the marker additions; `makePlayer` makes each player.
    EditorController(AppState& state, QUndoStack* undo, PlayerFactory makePlayer, QObject* parent = nullptr);
    // Drops the player without touching the state.
    ~EditorController() override;

    // The player of this showing; null before set-up, after teardown and without a video.
    Player* player() const { return m_player.get(); }

    // The playhead for a time: within the picture, from 0 to the last moment of its last
    // frame (MediaTime::lastMoment; the frame ends at `end` at the latest), which the player
    // shows from there to the end (the sound may run on after it), when that frame is known
    // and starts within `end`; else from 0 to `end`. An `end` of 0 or less is not known yet
    // and bounds nothing. A marker placed at the playhead is one the export draws on the
    // frame shown.
    static double timeWithinVideo(double seconds, double end, const std::optional<FrameTime>& lastFrame);

    // Makes the player for the state's video, if there is one, and starts it at the
    // playhead (or moves the playhead to 0 when it lies outside the video). Reads the
    // video's length and size on a worker when the state does not know them.
    void setupPlayer();
    // Pauses and drops the player. Nothing plays afterwards, and the state says so.
    void teardownPlayer();

    // Exact seek, and the playhead there at once (also without a player). The playhead
    // stays there while the player shows the frame on screen at that time, whose own time
    // may lie before it: only a report past the seek's time moves it on. With a player, a
    // time is first kept within the picture (timeWithinVideo()). The player is sent the time
    // itself: the frame it shows is the one the export draws a marker at that time on.
    void seekTo(double seconds);
    // Seek by `offset`, kept within the video.
    void seekRelative(double offset);
    // Play or pause, as the state's flag says; nothing without a player.
    void togglePlay();
    // A marker at the playhead with the score in force; nothing without a match.
    void addMarkerAtCurrentTime();
    // Back to the video step, paused.
    void back();
    // The "Open Video…" command: to the video step.
    void openVideo();

signals:
    // player() changed.
    void playerChanged();

private:
    void startAtPlayhead();
    void seekPlayer(double seconds);
    void followPlayer(double seconds);
    double videoEnd() const;

    AppState& m_state;
    QUndoStack* m_undo;
    PlayerFactory m_makePlayer;
    std::unique_ptr<Player> m_player;
    // While set, the player's reports up to this time are of the frame the last seek shows,
    // not a position of their own.
    std::optional<double> m_seekHeldUntil;
};
