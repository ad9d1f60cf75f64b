#pragma once

#include "Models/BoardPlacement.h"
#include "Models/Types.h"
#include "Models/WizardStep.h"
#include "Platform/Media/FrameTime.h"
#include "Utils/L10n.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QUndoStack;

// The one state object of the window, shared by every screen. Main thread only.
//
// Each field has a getter, a setter and a change signal. A setter stores the new value
// first and then signals only when it differs from the stored one by exact comparison
// (IEEE for doubles: NaN always differs, -0 equals +0; points and sizes member by member,
// never Qt's fuzzy ==). `matchConfig`, `markers`, `cuts` and `exportStatus` signal on
// every write. `modifyMarkers` changes the list in place and signals once.
//
// Undo history: the marker operations and the CSV import push one command each onto the
// stack they are given. An undo restores what the step took away and a redo what the undo
// took away, as they are when the undo or redo runs. A stack that received a command is
// remembered, and it is cleared whenever the marker list is replaced whole by `setMarkers`
// (reset, restored session, opened project), so an undo can never bring back a marker of
// another match.
class AppState final : public QObject {
    Q_OBJECT

public:
    // The state of an export; carries the message of a failed one. No equality.
    struct ExportStatus {
        enum class Kind { idle, exporting, done, error };
        Kind kind = Kind::idle;
        QString message;

        static ExportStatus idle() { return {}; }
        static ExportStatus exporting() { return { Kind::exporting, {} }; }
        static ExportStatus done() { return { Kind::done, {} }; }
        static ExportStatus error(QString message) { return { Kind::error, std::move(message) }; }
    };

    static constexpr QPointF kDefaultScoreboardPosition = BoardPlacement::kDefaultPosition;
    static constexpr QPointF kDefaultScoreboardDrawOrigin { 30, 20 };

    explicit AppState(QObject* parent = nullptr);
    ~AppState() override;

    qint64 step() const { return m_step; }
    void setStep(qint64 value);
    void setStep(WizardStep value) { setStep(qint64(value)); }
    Language language() const { return m_language; }
    void setLanguage(Language value);
    std::optional<TemplateID> selectedTemplate() const { return m_selectedTemplate; }
    void setSelectedTemplate(std::optional<TemplateID> value);
    SportID selectedSport() const { return m_selectedSport; }
    void setSelectedSport(SportID value);
    const std::optional<MatchConfig>& matchConfig() const { return m_matchConfig; }
    void setMatchConfig(std::optional<MatchConfig> value);
    const std::optional<QUrl>& videoURL() const { return m_videoURL; }
    void setVideoURL(std::optional<QUrl> value);
    double videoDuration() const { return m_videoDuration; }
    void setVideoDuration(double value);
    qint64 videoWidth() const { return m_videoWidth; }
    void setVideoWidth(qint64 value);
    qint64 videoHeight() const { return m_videoHeight; }
    void setVideoHeight(qint64 value);
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double value);
    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool value);
    // Paused, the frame the player shows (Player::shownFrame), as the export times it; none
    // while playing or not known.
    const std::optional<FrameTime>& shownFrame() const { return m_shownFrame; }
    void setShownFrame(std::optional<FrameTime> value);
    double trimStart() const { return m_trimStart; }
    void setTrimStart(double value);
    std::optional<double> trimEnd() const { return m_trimEnd; }
    void setTrimEnd(std::optional<double> value);
    QPointF scoreboardPosition() const { return m_scoreboardPosition; }
    void setScoreboardPosition(QPointF value);
    double scoreboardUserScale() const { return m_scoreboardUserScale; }
    void setScoreboardUserScale(double value);
    QPointF scoreboardDrawOrigin() const { return m_scoreboardDrawOrigin; }
    void setScoreboardDrawOrigin(QPointF value);
    QSizeF previewAreaSize() const { return m_previewAreaSize; }
    void setPreviewAreaSize(QSizeF value);
    const std::vector<Marker>& markers() const { return m_markers; }
    // Whole replacement; also clears the undo history of the marker operations (a CSV
    // import is a step of its own instead: importMarkers).
    void setMarkers(std::vector<Marker> value);
    const std::optional<SportScoreState>& initialScore() const { return m_initialScore; }
    void setInitialScore(std::optional<SportScoreState> value);
    const std::optional<QUuid>& selectedMarkerID() const { return m_selectedMarkerID; }
    void setSelectedMarkerID(std::optional<QUuid> value);
    const std::vector<CutZone>& cuts() const { return m_cuts; }
    void setCuts(std::vector<CutZone> value);
    const std::optional<QUuid>& selectedCutID() const { return m_selectedCutID; }
    void setSelectedCutID(std::optional<QUuid> value);
    // Kept though no export writes them: the export sheet's model holds a running export.
    double exportProgress() const { return m_exportProgress; }
    void setExportProgress(double value);
    const ExportStatus& exportStatus() const { return m_exportStatus; }
    void setExportStatus(ExportStatus value);
    const std::optional<QUrl>& watermarkURL() const { return m_watermarkURL; }
    void setWatermarkURL(std::optional<QUrl> value);
    WatermarkCorner watermarkCorner() const { return m_watermarkCorner; }
    void setWatermarkCorner(WatermarkCorner value);
    const std::optional<QUrl>& currentProjectURL() const { return m_currentProjectURL; }
    void setCurrentProjectURL(std::optional<QUrl> value);

    // Changes the markers in place (a dragged pin's new start time, say): no sort, no save,
    // no undo, one markersChanged even when `change` throws.
    template <typename F> void modifyMarkers(F&& change)
    {
        const NotifyOnExit notify { this };
        std::forward<F>(change)(m_markers);
    }

    // The key's text in the current language (else English, else "[caseName]").
    QString t(L10nKey key) const { return L10n::t(m_language, key); }

    // The score the overlay shows over the picture and a new marker takes: none without a
    // match configuration; else the latest marker's in force (paused, with the playhead on
    // the frame the player shows, the latest marker on that frame, as the export draws it:
    // ScoringEngine::resolveScoreOnFrame, which takes one after the playhead within the frame
    // too; otherwise the latest one begun by the playhead's time); else the initial score,
    // else the configuration's all-zero score.
    std::optional<SportScoreState> liveScore() const;

    // The first marker with `id` in list order; null when none has it. Valid until the
    // markers next change.
    const Marker* findMarker(const QUuid& id) const;

    // Marker operations. Each changes the markers, pushes one command named after it onto
    // `undo` (when given; without one the change still happens) and saves the session.
    // An id that names no marker changes, pushes and saves nothing. Markers are found by
    // id, first in list order. Adding and moving keep the list sorted by start time,
    // stably, so a marker joins those with its start time last.
    void addMarker(const Marker& marker, QUndoStack* undo);
    void removeMarker(const QUuid& id, QUndoStack* undo);
    void updateMarkerScore(const QUuid& id, const SportScoreState& score, QUndoStack* undo);
    void updateMarkerTime(const QUuid& id, double time, QUndoStack* undo);
    void updateMarkerLabel(const QUuid& id, const std::optional<QString>& label, QUndoStack* undo);

    // A CSV import: `markers` replace the whole list, in their order, and the first of them
    // is selected; an "Import Markers" step on `undo` (when given) puts the list and the
    // selection it replaced back. Saves the session. An empty list changes nothing.
    void importMarkers(std::vector<Marker> markers, QUndoStack* undo);

    // A new marker at the playhead, through addMarker: it carries the score in force there
    // and the label "Marker " followed by the number of markers plus one (not a unique
    // number). Nothing happens without a match configuration.
    void addMarkerAtCurrentTime(QUndoStack* undo);

    // Every field back to its initial value except `language`, `cuts` and `selectedCutID`,
    // then the saved session is deleted.
    void reset();

signals:
    void stepChanged();
    void languageChanged();
    void selectedTemplateChanged();
    void selectedSportChanged();
    void matchConfigChanged();
    void videoURLChanged();
    void videoDurationChanged();
    void videoWidthChanged();
    void videoHeightChanged();
    void currentTimeChanged();
    void isPlayingChanged();
    void shownFrameChanged();
    void trimStartChanged();
    void trimEndChanged();
    void scoreboardPositionChanged();
    void scoreboardUserScaleChanged();
    void scoreboardDrawOriginChanged();
    void previewAreaSizeChanged();
    void markersChanged();
    void initialScoreChanged();
    void selectedMarkerIDChanged();
    void cutsChanged();
    void selectedCutIDChanged();
    void exportProgressChanged();
    void exportStatusChanged();
    void watermarkURLChanged();
    void watermarkCornerChanged();
    void currentProjectURLChanged();
    // Once reset() has put every field back and deleted the saved session: work started
    // for the match before it (a video still being read, say) no longer applies.
    void didReset();

private:
    struct NotifyOnExit {
        AppState* state;
        ~NotifyOnExit() { emit state->markersChanged(); }
    };

    using Change = std::function<void(AppState&)>;

    // The changes themselves, shared by the operations and their undo commands; each
    // saves the session. False or none when no marker has the id (nothing changed, nothing
    // saved); a removal gives the marker it removed.
    void applyAdd(const Marker& marker);
    std::optional<Marker> applyRemove(const QUuid& id);
    bool applyScore(const QUuid& id, const SportScoreState& score);
    bool applyTime(const QUuid& id, double time);
    bool applyLabel(const QUuid& id, const std::optional<QString>& label);
    // What the three above share: finds the marker `id`, edits it and then, when given,
    // `reorder`s the list, all in one in-place change, and saves.
    bool applyToMarker(
        const QUuid& id, const std::function<void(Marker&)>& edit, void (*reorder)(std::vector<Marker>&) = nullptr);
    // Putting `marker` back and taking it out again, the two sides of adding and deleting it.
    static std::pair<Change, Change> presenceOf(const Marker& marker);
    void push(QUndoStack* undo, const QString& name, Change redo, Change undoChange);
    void clearUndoHistory();
    // One whole-list store and one markersChanged; the undo history stays.
    void replaceMarkers(std::vector<Marker> value);

    qint64 m_step = 0;
    Language m_language = Language::en;
    std::optional<TemplateID> m_selectedTemplate;
    SportID m_selectedSport = SportID::tennis;
    std::optional<MatchConfig> m_matchConfig;
    std::optional<QUrl> m_videoURL;
    double m_videoDuration = 0;
    qint64 m_videoWidth = 0;
    qint64 m_videoHeight = 0;
    double m_currentTime = 0;
    bool m_isPlaying = false;
    std::optional<FrameTime> m_shownFrame;
    double m_trimStart = 0;
    std::optional<double> m_trimEnd;
    QPointF m_scoreboardPosition = kDefaultScoreboardPosition;
    double m_scoreboardUserScale = 1.0;
    QPointF m_scoreboardDrawOrigin = kDefaultScoreboardDrawOrigin;
    QSizeF m_previewAreaSize { 0, 0 };
    std::vector<Marker> m_markers;
    std::optional<SportScoreState> m_initialScore;
    std::optional<QUuid> m_selectedMarkerID;
    std::vector<CutZone> m_cuts;
    std::optional<QUuid> m_selectedCutID;
    double m_exportProgress = 0;
    ExportStatus m_exportStatus;
    std::optional<QUrl> m_watermarkURL;
    WatermarkCorner m_watermarkCorner = WatermarkCorner::bottomRight;
    std::optional<QUrl> m_currentProjectURL;

    std::vector<QPointer<QUndoStack>> m_undoStacks;
};
