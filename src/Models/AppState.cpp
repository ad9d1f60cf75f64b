#include "Models/AppState.h"

#include "Models/Persistence.h"
#include "Models/ScoringEngine.h"

#include <QThread>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Exact comparison for the notification rule. Qt's own == on points and sizes is fuzzy.
template <typename T> bool same(const T& a, const T& b)
{
    return a == b;
}

bool same(const QPointF& a, const QPointF& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool same(const QSizeF& a, const QSizeF& b)
{
    return a.width() == b.width() && a.height() == b.height();
}

void assertMainThread(const QObject* object)
{
    Q_ASSERT(object->thread() == QThread::currentThread());
    Q_UNUSED(object);
}

// Store, then signal only when the value changed.
template <typename T> void storeIfChanged(AppState* state, T& field, T value, void (AppState::*changed)())
{
    assertMainThread(state);
    const bool differs = !same(field, value);
    field = std::move(value);
    if (differs)
        emit(state->*changed)();
}

// Store and signal whatever the value.
template <typename T> void storeAlways(AppState* state, T& field, T value, void (AppState::*changed)())
{
    assertMainThread(state);
    field = std::move(value);
    emit(state->*changed)();
}

// Ascending by start time, stable. A NaN start time sorts last so that the comparison
// stays a strict weak ordering whatever the list holds.
void sortByStartTime(std::vector<Marker>& markers)
{
    std::stable_sort(markers.begin(), markers.end(), [](const Marker& a, const Marker& b) {
        const bool aNaN = std::isnan(a.startTime);
        const bool bNaN = std::isnan(b.startTime);
        if (aNaN || bNaN)
            return !aNaN && bNaN;
        return a.startTime < b.startTime;
    });
}

// One marker operation on the undo stack. The state may be gone before the stack is.
class MarkerCommand final : public QUndoCommand {
public:
    MarkerCommand(
        AppState* state, const QString& name, std::function<void(AppState&)> redo, std::function<void(AppState&)> undo)
        : QUndoCommand(name)
        , m_state(state)
        , m_redo(std::move(redo))
        , m_undo(std::move(undo))
    {
    }

    void redo() override
    {
        if (m_state)
            m_redo(*m_state);
    }

    void undo() override
    {
        if (m_state)
            m_undo(*m_state);
    }

private:
    QPointer<AppState> m_state;
    std::function<void(AppState&)> m_redo;
    std::function<void(AppState&)> m_undo;
};

// Both sides of a step that sets one field of the marker `id`: it sets the held value and
// holds the value it replaced instead. So an undo restores what the step took away and a
// redo what the undo took away, also when the marker changed in between without a step of
// its own (a dragged pin sets a start time directly). A marker that is gone is left alone.
template <typename T, typename Apply>
std::function<void(AppState&)> exchange(const QUuid& id, T Marker::*field, T value, Apply apply)
{
    auto held = std::make_shared<T>(std::move(value));
    return [id, field, held, apply](AppState& state) {
        const Marker* found = state.findMarker(id);
        if (!found)
            return;
        T replaced = found->*field;
        apply(state, *held);
        *held = std::move(replaced);
    };
}

} // namespace

AppState::AppState(QObject* parent)
    : QObject(parent)
{
}

AppState::~AppState() = default;

void AppState::setStep(qint64 value)
{
    storeIfChanged(this, m_step, value, &AppState::stepChanged);
}
void AppState::setLanguage(Language value)
{
    storeIfChanged(this, m_language, value, &AppState::languageChanged);
}
void AppState::setSelectedTemplate(std::optional<TemplateID> value)
{
    storeIfChanged(this, m_selectedTemplate, value, &AppState::selectedTemplateChanged);
}
void AppState::setSelectedSport(SportID value)
{
    storeIfChanged(this, m_selectedSport, value, &AppState::selectedSportChanged);
}
void AppState::setMatchConfig(std::optional<MatchConfig> value)
{
    storeAlways(this, m_matchConfig, std::move(value), &AppState::matchConfigChanged);
}
void AppState::setVideoURL(std::optional<QUrl> value)
{
    storeIfChanged(this, m_videoURL, std::move(value), &AppState::videoURLChanged);
}
void AppState::setVideoDuration(double value)
{
    storeIfChanged(this, m_videoDuration, value, &AppState::videoDurationChanged);
}
void AppState::setVideoWidth(qint64 value)
{
    storeIfChanged(this, m_videoWidth, value, &AppState::videoWidthChanged);
}
void AppState::setVideoHeight(qint64 value)
{
    storeIfChanged(this, m_videoHeight, value, &AppState::videoHeightChanged);
}
void AppState::setCurrentTime(double value)
{
    storeIfChanged(this, m_currentTime, value, &AppState::currentTimeChanged);
}
void AppState::setIsPlaying(bool value)
{
    storeIfChanged(this, m_isPlaying, value, &AppState::isPlayingChanged);
}
void AppState::setShownFrame(std::optional<FrameTime> value)
{
    storeIfChanged(this, m_shownFrame, value, &AppState::shownFrameChanged);
}
void AppState::setTrimStart(double value)
{
    storeIfChanged(this, m_trimStart, value, &AppState::trimStartChanged);
}
void AppState::setTrimEnd(std::optional<double> value)
{
    storeIfChanged(this, m_trimEnd, value, &AppState::trimEndChanged);
}
void AppState::setScoreboardPosition(QPointF value)
{
    storeIfChanged(this, m_scoreboardPosition, value, &AppState::scoreboardPositionChanged);
}
void AppState::setScoreboardUserScale(double value)
{
    storeIfChanged(this, m_scoreboardUserScale, value, &AppState::scoreboardUserScaleChanged);
}
void AppState::setScoreboardDrawOrigin(QPointF value)
{
    storeIfChanged(this, m_scoreboardDrawOrigin, value, &AppState::scoreboardDrawOriginChanged);
}
void AppState::setPreviewAreaSize(QSizeF value)
{
    storeIfChanged(this, m_previewAreaSize, value, &AppState::previewAreaSizeChanged);
}
void AppState::setMarkers(std::vector<Marker> value)
{
    // Commands on the stacks refer to markers of the list being replaced.
    clearUndoHistory();
    replaceMarkers(std::move(value));
}
void AppState::replaceMarkers(std::vector<Marker> value)
{
    storeAlways(this, m_markers, std::move(value), &AppState::markersChanged);
}
void AppState::setInitialScore(std::optional<SportScoreState> value)
{
    storeIfChanged(this, m_initialScore, std::move(value), &AppState::initialScoreChanged);
}
void AppState::setSelectedMarkerID(std::optional<QUuid> value)
{
    storeIfChanged(this, m_selectedMarkerID, value, &AppState::selectedMarkerIDChanged);
}
void AppState::setCuts(std::vector<CutZone> value)
{
    storeAlways(this, m_cuts, std::move(value), &AppState::cutsChanged);
}
void AppState::setSelectedCutID(std::optional<QUuid> value)
{
    storeIfChanged(this, m_selectedCutID, value, &AppState::selectedCutIDChanged);
}
void AppState::setExportProgress(double value)
{
    storeIfChanged(this, m_exportProgress, value, &AppState::exportProgressChanged);
}
void AppState::setExportStatus(ExportStatus value)
{
    storeAlways(this, m_exportStatus, std::move(value), &AppState::exportStatusChanged);
}
void AppState::setWatermarkURL(std::optional<QUrl> value)
{
    storeIfChanged(this, m_watermarkURL, std::move(value), &AppState::watermarkURLChanged);
}
void AppState::setWatermarkCorner(WatermarkCorner value)
{
    storeIfChanged(this, m_watermarkCorner, value, &AppState::watermarkCornerChanged);
}
void AppState::setCurrentProjectURL(std::optional<QUrl> value)
{
    storeIfChanged(this, m_currentProjectURL, std::move(value), &AppState::currentProjectURLChanged);
}

std::optional<SportScoreState> AppState::liveScore() const
{
    if (!m_matchConfig)
        return std::nullopt;
    // Paused, the board over a frame is the one the export draws on it wherever in the frame
    // the playhead stands; a playhead off the frame shown (a seek on its way) goes by its time.
    const bool onShownFrame = m_shownFrame && m_shownFrame->onScreenAt(m_currentTime);
    if (auto score = onShownFrame ? ScoringEngine::resolveScoreOnFrame(m_markers, *m_shownFrame)
                                  : ScoringEngine::resolveScoreAtTime(m_markers, m_currentTime))
        return score;
    if (m_initialScore)
        return m_initialScore;
    return ScoringEngine::getInitialScore(*m_matchConfig);
}

// ---- Marker operations ----------------------------------------------------------------

const Marker* AppState::findMarker(const QUuid& id) const
{
    const auto it = std::find_if(m_markers.begin(), m_markers.end(), [&](const Marker& m) { return m.id == id; });
    return it == m_markers.end() ? nullptr : &*it;
}

void AppState::push(QUndoStack* undo, const QString& name, Change redo, Change undoChange)
{
    assertMainThread(this);
    m_undoStacks.erase(std::remove_if(m_undoStacks.begin(), m_undoStacks.end(),
                           [](const QPointer<QUndoStack>& s) { return s.isNull(); }),
        m_undoStacks.end());
    if (std::find(m_undoStacks.begin(), m_undoStacks.end(), undo) == m_undoStacks.end())
        m_undoStacks.emplace_back(undo);
    // push() runs the command's redo, which makes the change.
    undo->push(new MarkerCommand(this, name, std::move(redo), std::move(undoChange)));
}

void AppState::clearUndoHistory()
{
    for (const QPointer<QUndoStack>& stack : m_undoStacks)
        if (stack)
            stack->clear();
}

void AppState::applyAdd(const Marker& marker)
{
    modifyMarkers([&](std::vector<Marker>& markers) {
        markers.push_back(marker);
        sortByStartTime(markers);
    });
    setSelectedMarkerID(marker.id);
    Persistence::save(*this);
}

std::optional<Marker> AppState::applyRemove(const QUuid& id)
{
    const Marker* found = findMarker(id);
    if (!found)
        return std::nullopt;
    Marker removed = *found;
    const auto index = found - m_markers.data();
    modifyMarkers([&](std::vector<Marker>& markers) { markers.erase(markers.begin() + index); });
    if (m_selectedMarkerID == id)
        setSelectedMarkerID(std::nullopt);
    Persistence::save(*this);
    return removed;
}

bool AppState::applyToMarker(
    const QUuid& id, const std::function<void(Marker&)>& edit, void (*reorder)(std::vector<Marker>&))
{
    const Marker* found = findMarker(id);
    if (!found)
        return false;
    const auto index = size_t(found - m_markers.data());
    modifyMarkers([&](std::vector<Marker>& markers) {
        edit(markers[index]);
        if (reorder)
            reorder(markers);
    });
    Persistence::save(*this);
    return true;
}

bool AppState::applyScore(const QUuid& id, const SportScoreState& score)
{
    return applyToMarker(id, [&](Marker& marker) { marker.score = score; });
}

bool AppState::applyTime(const QUuid& id, double time)
{
    return applyToMarker(
        id, [&](Marker& marker) { marker.startTime = time; }, &sortByStartTime);
}

bool AppState::applyLabel(const QUuid& id, const std::optional<QString>& label)
{
    return applyToMarker(id, [&](Marker& marker) { marker.label = label; });
}

std::pair<AppState::Change, AppState::Change> AppState::presenceOf(const Marker& marker)
{
    // Taking the marker out keeps it as it is at that moment, so that putting it back
    // restores it with what changed since the step was made. When taking out finds no
    // marker, putting back has nothing to restore.
    auto held = std::make_shared<std::optional<Marker>>(marker);
    Change putBack = [held](AppState& state) {
        if (*held)
            state.applyAdd(**held);
    };
    Change takeOut = [held, id = marker.id](AppState& state) { *held = state.applyRemove(id); };
    return { std::move(putBack), std::move(takeOut) };
}

void AppState::addMarker(const Marker& marker, QUndoStack* undo)
{
    if (!undo) {
        applyAdd(marker);
        return;
    }
    auto [putBack, takeOut] = presenceOf(marker);
    push(undo, QStringLiteral("Add Marker"), std::move(putBack), std::move(takeOut));
}

void AppState::removeMarker(const QUuid& id, QUndoStack* undo)
{
    const Marker* found = findMarker(id);
    if (!found)
        return;
    if (!undo) {
        applyRemove(id);
        return;
    }
    // Undo adds the marker back as it was removed; it returns to its start-time position.
    auto [putBack, takeOut] = presenceOf(*found);
    push(undo, QStringLiteral("Delete Marker"), std::move(takeOut), std::move(putBack));
}

void AppState::updateMarkerScore(const QUuid& id, const SportScoreState& score, QUndoStack* undo)
{
    if (!findMarker(id))
        return;
    if (!undo) {
        applyScore(id, score);
        return;
    }
    const Change change
        = exchange(id, &Marker::score, score, [id](AppState& s, const SportScoreState& v) { s.applyScore(id, v); });
    push(undo, QStringLiteral("Edit Score"), change, change);
}

void AppState::updateMarkerTime(const QUuid& id, double time, QUndoStack* undo)
{
    if (!findMarker(id))
        return;
    if (!undo) {
        applyTime(id, time);
        return;
    }
    const Change change = exchange(id, &Marker::startTime, time, [id](AppState& s, double v) { s.applyTime(id, v); });
    push(undo, QStringLiteral("Move Marker"), change, change);
}

void AppState::updateMarkerLabel(const QUuid& id, const std::optional<QString>& label, QUndoStack* undo)
{
    if (!findMarker(id))
        return;
    if (!undo) {
        applyLabel(id, label);
        return;
    }
    const Change change = exchange(
        id, &Marker::label, label, [id](AppState& s, const std::optional<QString>& v) { s.applyLabel(id, v); });
    push(undo, QStringLiteral("Rename Marker"), change, change);
}

void AppState::importMarkers(std::vector<Marker> markers, QUndoStack* undo)
{
    if (markers.empty())
        return;
    // The step exchanges the whole list and the selection with the held ones each time it
    // runs: the import selects its earliest marker, an undo restores the list and the
    // selection it replaced, a redo the ones the undo replaced.
    struct Held {
        std::vector<Marker> markers;
        std::optional<QUuid> selection;
    };
    const QUuid earliest = markers.front().id;
    auto held = std::make_shared<Held>(Held { std::move(markers), earliest });
    const Change change = [held](AppState& state) {
        // Moved, never copied: a whole-list exchange costs no pass over either list.
        std::vector<Marker> replaced = std::move(state.m_markers);
        state.replaceMarkers(std::move(held->markers));
        held->markers = std::move(replaced);
        const std::optional<QUuid> replacedSelection = state.m_selectedMarkerID;
        state.setSelectedMarkerID(held->selection);
        held->selection = replacedSelection;
        Persistence::save(state);
    };
    if (!undo) {
        change(*this);
        return;
    }
    push(undo, QStringLiteral("Import Markers"), change, change);
}

void AppState::addMarkerAtCurrentTime(QUndoStack* undo)
{
    if (!m_matchConfig)
        return;
    Marker marker;
    marker.id = QUuid::createUuid();
    marker.startTime = m_currentTime;
    // Never none here: with a configuration the live score falls back to its all-zero score.
    marker.score = *liveScore();
    marker.label = QStringLiteral("Marker ") + QString::number(m_markers.size() + 1);
    addMarker(marker, undo);
}

void AppState::reset()
{
    setStep(WizardStep::sportPicker);
    setSelectedTemplate(std::nullopt);
    setSelectedSport(SportID::tennis);
    setMatchConfig(std::nullopt);
    setVideoURL(std::nullopt);
    setVideoDuration(0);
    setVideoWidth(0);
    setVideoHeight(0);
    setCurrentTime(0);
    setIsPlaying(false);
    setShownFrame(std::nullopt);
    setTrimStart(0);
    setTrimEnd(std::nullopt);
    setScoreboardPosition(kDefaultScoreboardPosition);
    setScoreboardUserScale(1.0);
    setScoreboardDrawOrigin(kDefaultScoreboardDrawOrigin);
    setPreviewAreaSize(QSizeF(0, 0));
    setSelectedMarkerID(std::nullopt);
    setMarkers({});
    setInitialScore(std::nullopt);
    setExportProgress(0);
    setExportStatus(ExportStatus::idle());
    setWatermarkURL(std::nullopt);
    setWatermarkCorner(WatermarkCorner::bottomRight);
    setCurrentProjectURL(std::nullopt);
    Persistence::clear();
    emit didReset();
}
