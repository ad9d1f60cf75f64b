#pragma once

#include "Commands/CommandBridge.h"
#include "Export/Sheet/ExportSheetView.h"
#include "Steps/Step4_Editor/EditorController.h"
#include "Steps/Step4_Editor/ExportOutputTarget.h"
#include "Steps/StepContext.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class ScoreboardOverlayView;
class TimelineView;
class VideoPlayerView;

// The editor, wizard step 4: a header (Back, the match, the template), the video with the
// scoreboard over it, the transport bar, the timeline, and the sidebar beside them. While
// shown it owns the player, serves "Export Video…" and "Open Video…", and takes the keys
// Space (play or pause), "m" (a marker at the playhead) and the left and right arrows
// (5 s back or on) whenever it or a child that leaves them alone holds the focus.
class EditorView final : public QWidget {
    Q_OBJECT

public:
    using PlayerFactory = EditorController::PlayerFactory;

    // `makePlayer` makes the player of each showing; an empty one makes the libmpv player.
    explicit EditorView(const StepContext& context, PlayerFactory makePlayer = {}, QWidget* parent = nullptr);
    ~EditorView() override;

    EditorController& controller() { return m_controller; }
    Player* player() const { return m_controller.player(); }
    VideoPlayerView* videoView() const { return m_videoView; }
    ScoreboardOverlayView* overlay() const { return m_overlay; }
    TimelineView* timeline() const { return m_timeline; }

    // The one seek of the editor, handed to the timeline and the sidebar.
    void seekTo(double seconds);
    // Asks for the export sheet with a new request (the sidebar's export button, the menu).
    void startExport();
    // The request the export sheet is shown for; none while no sheet is asked for.
    const std::optional<ExportOutputTarget>& exportTarget() const { return m_exportTarget; }
    // The export sheet while one is shown.
    ExportSheetView* exportSheet() const { return m_exportSheet; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makePreview();
    QWidget* makeTransport();
    // The column beside the editor: the sidebar.
    QWidget* makeSidebar();

    void appear();
    void disappear();
    // Shows the player's picture under the overlay while there is a player.
    void placePlayerView();
    void refreshTexts();
    void refreshPlayButton();
    void refreshClock();

    // Presents the export sheet for `m_exportTarget`, replacing one that is shown; when it
    // closes, exportSheetClosed() clears the request.
    void presentExportSheet();
    void exportSheetClosed();

    StepContext m_context;
    EditorController m_controller;
    std::optional<ExportOutputTarget> m_exportTarget;
    QPointer<ExportSheetView> m_exportSheet;
    std::vector<CommandBridge::Binding> m_commands;
    bool m_shown = false;

    QToolButton* m_back = nullptr;
    QLabel* m_names = nullptr;
    QLabel* m_templateName = nullptr;
    QWidget* m_preview = nullptr;
    VideoPlayerView* m_videoView = nullptr;
    ScoreboardOverlayView* m_overlay = nullptr;
    QToolButton* m_skipBack = nullptr;
    QToolButton* m_playPause = nullptr;
    QToolButton* m_skipForward = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_duration = nullptr;
    QPushButton* m_addMarker = nullptr;
    TimelineView* m_timeline = nullptr;
};
