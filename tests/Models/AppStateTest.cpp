/*
 * Checks AppState's own fields: their initial values, what reset keeps, when each setter emits its
 * change signal, and how the live score follows from the markers, the match configuration, the
 * playhead and the shown frame. A single table in fields() pairs each field with a check for its
 * initial value and a write of another value. Two tests walk that table, one on a fresh state and
 * one before and after reset. Signal rules are measured with a QSignalSpy on a fresh state per
 * row, created after an optional prepare step so its signals are not counted. The last test ties
 * the translated texts to the selected language.
 */
#include "Models/AppState.h"
#include "Models/ScoringEngine.h"
#include "StateFixtures.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>

using namespace StateFixtures;

namespace {

// A quiet NaN compares unequal to itself, so a setter that compares before notifying signals on
// every NaN write.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every field, in declaration order: whether it holds its initial value, and a write of
// another value.
struct Field {
    const char* name;
    std::function<bool(const AppState&)> isInitial;
    std::function<void(AppState&)> change;
};

// Built on first call and shared by both table tests. Its rows follow the fields' declaration
// order.
const std::vector<Field>& fields()
{
    static const std::vector<Field> table = {
        { "step", [](const AppState& s) { return s.step() == qint64(WizardStep::sportPicker); },
            [](AppState& s) { s.setStep(WizardStep::editor); } },
        { "language", [](const AppState& s) { return s.language() == Language::en; },
            [](AppState& s) { s.setLanguage(Language::sv); } },
        { "selectedTemplate", [](const AppState& s) { return !s.selectedTemplate(); },
            [](AppState& s) { s.setSelectedTemplate(TemplateID::retro); } },
        { "selectedSport", [](const AppState& s) { return s.selectedSport() == SportID::tennis; },
            [](AppState& s) { s.setSelectedSport(SportID::padel); } },
        { "matchConfig", [](const AppState& s) { return !s.matchConfig(); },
            [](AppState& s) { s.setMatchConfig(config()); } },
        { "videoURL", [](const AppState& s) { return !s.videoURL(); },
            [](AppState& s) { s.setVideoURL(QUrl::fromLocalFile("/v/match.mp4")); } },
        { "videoDuration", [](const AppState& s) { return s.videoDuration() == 0; },
            [](AppState& s) { s.setVideoDuration(90); } },
        { "videoWidth", [](const AppState& s) { return s.videoWidth() == 0; },
            [](AppState& s) { s.setVideoWidth(1920); } },
        { "videoHeight", [](const AppState& s) { return s.videoHeight() == 0; },
            [](AppState& s) { s.setVideoHeight(1080); } },
        { "currentTime", [](const AppState& s) { return s.currentTime() == 0; },
            [](AppState& s) { s.setCurrentTime(12); } },
        { "isPlaying", [](const AppState& s) { return !s.isPlaying(); }, [](AppState& s) { s.setIsPlaying(true); } },
        { "shownFrame", [](const AppState& s) { return !s.shownFrame(); },
            [](AppState& s) {
                // A frame from 1.0 s to 1.04 s, one 40 ms frame.
                s.setShownFrame(FrameTime { 1.0, 1.04 });
            } },
        { "trimStart", [](const AppState& s) { return s.trimStart() == 0; }, [](AppState& s) { s.setTrimStart(3); } },
        { "trimEnd", [](const AppState& s) { return !s.trimEnd(); }, [](AppState& s) { s.setTrimEnd(80.0); } },
        { "scoreboardPosition",
            [](const AppState& s) { return s.scoreboardPosition().x() == 0.15 && s.scoreboardPosition().y() == 0.10; },
            [](AppState& s) { s.setScoreboardPosition(QPointF(0.5, 0.5)); } },
        { "scoreboardUserScale", [](const AppState& s) { return s.scoreboardUserScale() == 1.0; },
            [](AppState& s) { s.setScoreboardUserScale(2); } },
        { "scoreboardDrawOrigin",
            [](const AppState& s) { return s.scoreboardDrawOrigin().x() == 30 && s.scoreboardDrawOrigin().y() == 20; },
            [](AppState& s) { s.setScoreboardDrawOrigin(QPointF(1, 1)); } },
        { "previewAreaSize",
            [](const AppState& s) { return s.previewAreaSize().width() == 0 && s.previewAreaSize().height() == 0; },
            [](AppState& s) { s.setPreviewAreaSize(QSizeF(640, 360)); } },
        { "markers", [](const AppState& s) { return s.markers().empty(); },
            [](AppState& s) { s.addMarker(marker(5), nullptr); } },
        { "initialScore", [](const AppState& s) { return !s.initialScore(); },
            [](AppState& s) { s.setInitialScore(tennisScore(1, 1)); } },
        { "selectedMarkerID", [](const AppState& s) { return !s.selectedMarkerID(); },
            [](AppState& s) { s.setSelectedMarkerID(QUuid::createUuid()); } },
        { "cuts", [](const AppState& s) { return s.cuts().empty(); },
            [](AppState& s) {
                // One cut zone with a fresh id, enough to make the list non-empty.
                s.setCuts({ CutZone { QUuid::createUuid(), 1, 2 } });
            } },
        { "selectedCutID", [](const AppState& s) { return !s.selectedCutID(); },
            [](AppState& s) { s.setSelectedCutID(QUuid::createUuid()); } },
        { "exportProgress", [](const AppState& s) { return s.exportProgress() == 0; },
            [](AppState& s) { s.setExportProgress(0.5); } },
        { "exportStatus",
            [](const AppState& s) {
                // The initial export status is idle with an empty message.
                return s.exportStatus().kind == AppState::ExportStatus::Kind::idle
                    && s.exportStatus().message.isEmpty();
            },
            [](AppState& s) { s.setExportStatus(AppState::ExportStatus::error(QStringLiteral("disk full"))); } },
        { "watermarkURL", [](const AppState& s) { return !s.watermarkURL(); },
            [](AppState& s) { s.setWatermarkURL(QUrl::fromLocalFile("/w.png")); } },
        { "watermarkCorner", [](const AppState& s) { return s.watermarkCorner() == WatermarkCorner::bottomRight; },
            [](AppState& s) { s.setWatermarkCorner(WatermarkCorner::topLeft); } },
        { "currentProjectURL", [](const AppState& s) { return !s.currentProjectURL(); },
            [](AppState& s) { s.setCurrentProjectURL(QUrl::fromLocalFile("/p.tvp")); } },
    };
    return table;
}

TEST(AppState, StartsWithTheInitialValues)
{
    const AppState s;
    // The table must list exactly 28 fields, so a field added without a row fails here first.
    ASSERT_EQ(fields().size(), 28u);
    for (const Field& field : fields())
        EXPECT_TRUE(field.isInitial(s)) << field.name;
}

TEST(AppState, ResetKeepsLanguageAndCutsAndDeletesTheSession)
{
    auto settings = installSettings();
    AppState s;
    // Each change is asserted to move its field off the initial value. Reset below therefore has
    // to restore every field, not just find it untouched.
    for (const Field& field : fields()) {
        field.change(s);
        ASSERT_FALSE(field.isInitial(s)) << field.name;
    }
    // The marker added by the table's change is saved, so the session holds data here and its
    // deletion by reset can be observed.
    ASSERT_FALSE(settings->dataValue(kSessionKey).isEmpty());
    const Language language = s.language();
    const std::vector<CutZone> cuts = s.cuts();
    const std::optional<QUuid> cutID = s.selectedCutID();

    s.reset();
    // Only these three survive reset. Every other field must be back at its initial value.
    const std::set<std::string> kept { "language", "cuts", "selectedCutID" };
    for (const Field& field : fields())
        EXPECT_EQ(field.isInitial(s), !kept.count(field.name)) << field.name;
    EXPECT_EQ(s.language(), language);
    EXPECT_EQ(s.cuts(), cuts);
    EXPECT_EQ(s.selectedCutID(), cutID);
    EXPECT_TRUE(settings->dataValue(kSessionKey).isEmpty()) << "the saved session is deleted";
}

struct WriteCase {
    const char* name;
    std::function<void(AppState&)> prepare;
    std::function<void(AppState&)> write;
    // The signal to spy on, chosen per row, since some rows check that a write leaves another
    // field's signal quiet.
    void (AppState::*signal)();
    int expected;
};

// Comparable fields signal only on a real change, by exact comparison; the four fields
// without equality signal on every write.
TEST(AppState, NotificationRulePerFieldKind)
{
    const auto none = [](AppState&) {};
    // The default position, so writing it again is no change.
    const QPointF pos = AppState::kDefaultScoreboardPosition;
    // step 0 is the initial step, so setting it is equal. matchConfig, markers, cuts and
    // exportStatus signal even when set to their current value.
    const std::vector<WriteCase> cases = {
        { "step equal", none, [](AppState& s) { s.setStep(0); }, &AppState::stepChanged, 0 },
        { "step other", none, [](AppState& s) { s.setStep(2); }, &AppState::stepChanged, 1 },
        { "step twice", none, [](AppState& s) { s.setStep(2), s.setStep(2); }, &AppState::stepChanged, 1 },
        { "language", none, [](AppState& s) { s.setLanguage(Language::de); }, &AppState::languageChanged, 1 },
        { "currentTime other", none, [](AppState& s) { s.setCurrentTime(3); }, &AppState::currentTimeChanged, 1 },
        { "currentTime leaves isPlaying", none, [](AppState& s) { s.setCurrentTime(3); }, &AppState::isPlayingChanged,
            0 },
        { "NaN every write", none, [](AppState& s) { s.setCurrentTime(kNaN), s.setCurrentTime(kNaN); },
            &AppState::currentTimeChanged, 2 },
        { "minus zero over zero", none, [](AppState& s) { s.setCurrentTime(-0.0); }, &AppState::currentTimeChanged, 0 },
        { "shownFrame equal",
            [](AppState& s) {
                s.setShownFrame(FrameTime { 1.0, 1.04 });
            },
            [](AppState& s) {
                s.setShownFrame(FrameTime { 1.0, 1.04 });
            },
            &AppState::shownFrameChanged, 0 },
        { "shownFrame other end",
            [](AppState& s) {
                s.setShownFrame(FrameTime { 1.0, 1.04 });
            },
            [](AppState& s) {
                s.setShownFrame(FrameTime { 1.0, 1.04 + 1e-12 });
            },
            &AppState::shownFrameChanged, 1 },
        { "shownFrame to none",
            [](AppState& s) {
                s.setShownFrame(FrameTime { 1.0, 1.04 });
            },
            [](AppState& s) { s.setShownFrame(std::nullopt); }, &AppState::shownFrameChanged, 1 },
        { "trimEnd none to 0", none, [](AppState& s) { s.setTrimEnd(0.0); }, &AppState::trimEndChanged, 1 },
        { "trimEnd NaN twice", none, [](AppState& s) { s.setTrimEnd(kNaN), s.setTrimEnd(kNaN); },
            &AppState::trimEndChanged, 2 },
        { "position equal", none, [pos](AppState& s) { s.setScoreboardPosition(pos); },
            &AppState::scoreboardPositionChanged, 0 },
        // Qt's fuzzy == would call these equal.
        { "position tiny move", none, [pos](AppState& s) { s.setScoreboardPosition(pos + QPointF(0, 1e-13)); },
            &AppState::scoreboardPositionChanged, 1 },
        { "size tiny change", [](AppState& s) { s.setPreviewAreaSize(QSizeF(800, 450)); },
            [](AppState& s) { s.setPreviewAreaSize(QSizeF(800, 450 + 1e-10)); }, &AppState::previewAreaSizeChanged, 1 },
        { "url equal", [](AppState& s) { s.setVideoURL(QUrl::fromLocalFile("/v/a.mp4")); },
            [](AppState& s) { s.setVideoURL(QUrl::fromLocalFile("/v/a.mp4")); }, &AppState::videoURLChanged, 0 },
        { "initial score equal", [](AppState& s) { s.setInitialScore(tennisScore(1, 0)); },
            [](AppState& s) { s.setInitialScore(tennisScore(1, 0)); }, &AppState::initialScoreChanged, 0 },
        { "initial score other kind", [](AppState& s) { s.setInitialScore(tennisScore(0, 0)); },
            [](AppState& s) {
                // Switches from the alternative tennisScore gives to a PointScoreState, so a
                // change of kind counts as a change.
                s.setInitialScore(PointScoreState { { SetScore {} }, {}, 1 });
            },
            &AppState::initialScoreChanged, 1 },
        { "selected marker equal", none, [](AppState& s) { s.setSelectedMarkerID(std::nullopt); },
            &AppState::selectedMarkerIDChanged, 0 },
        { "matchConfig equal", none, [](AppState& s) { s.setMatchConfig(std::nullopt); }, &AppState::matchConfigChanged,
            1 },
        { "markers equal", none, [](AppState& s) { s.setMarkers({}); }, &AppState::markersChanged, 1 },
        { "cuts equal", none, [](AppState& s) { s.setCuts({}); }, &AppState::cutsChanged, 1 },
        { "exportStatus equal", none, [](AppState& s) { s.setExportStatus(AppState::ExportStatus::idle()); },
            &AppState::exportStatusChanged, 1 },
        { "in-place append", none,
            [](AppState& s) { s.modifyMarkers([](std::vector<Marker>& m) { m.push_back(marker(1)); }); },
            &AppState::markersChanged, 1 },
        { "in-place append leaves selection", none,
            [](AppState& s) { s.modifyMarkers([](std::vector<Marker>& m) { m.push_back(marker(1)); }); },
            &AppState::selectedMarkerIDChanged, 0 },
    };
    // Each row gets a fresh state, and its spy is created after prepare, so only the signals of
    // write are counted.
    for (const WriteCase& c : cases) {
        AppState s;
        c.prepare(s);
        QSignalSpy spy(&s, c.signal);
        c.write(s);
        EXPECT_EQ(spy.count(), c.expected) << c.name;
    }
}

TEST(AppState, WritesStoreEvenWithoutNotifying)
{
    AppState s;
    // -0.0 equals 0.0, so no signal is sent, but the sign bit shows the value was still stored.
    s.setCurrentTime(-0.0);
    EXPECT_TRUE(std::signbit(s.currentTime()));
    // (0.5, 0.5) differs from the default, and the getter returns it as written.
    s.setScoreboardPosition(QPointF(0.5, 0.5));
    EXPECT_EQ(s.scoreboardPosition(), QPointF(0.5, 0.5));
}

TEST(AppState, InPlaceChangeSignalsOnceEvenWhenItEndsEarly)
{
    AppState s;
    QSignalSpy spy(&s, &AppState::markersChanged);
    // The callback appends a marker and then throws. The append stays and markersChanged still
    // fires once, so the signal is sent even when the edit ends early.
    EXPECT_THROW(s.modifyMarkers([](std::vector<Marker>& m) {
        m.push_back(marker(1));
        throw std::runtime_error("stop");
    }),
        std::runtime_error);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(s.markers().size(), 1u);
}

TEST(AppState, LiveScoreChain)
{
    installSettings();
    AppState s;
    // One marker at 10 s. With the playhead at 20 s, it is the marker in force.
    s.setMarkers({ marker(10, 4) });
    s.setCurrentTime(20);
    EXPECT_FALSE(s.liveScore()) << "no score without a match configuration";

    // With any configuration set, scoring turns on and the marker's stored score is given as it
    // is: tennisScore(4, 0), even under volleyball.
    s.setMatchConfig(config(SportID::volleyball, 3));
    EXPECT_EQ(s.liveScore(), tennisScore(4, 0)) << "the marker in force";

    // At 5 s no marker is in force yet, so the score falls back to the configuration's initial
    // score.
    s.setCurrentTime(5);
    EXPECT_EQ(s.liveScore(), ScoringEngine::getInitialScore(config(SportID::volleyball, 3)))
        << "the configuration's all-zero score";
    EXPECT_TRUE(std::holds_alternative<PointScoreState>(*s.liveScore()));

    // A set initial score takes the place of the configuration's before the first marker.
    s.setInitialScore(tennisScore(2, 2));
    EXPECT_EQ(s.liveScore(), tennisScore(2, 2)) << "the initial score before the first marker";
}

// Paused on a frame the player shows, with the playhead on it, the score is the one the export
// draws on that frame: a marker later within the frame than the playhead is on it, one at the
// same instant as the next frame's start is not. Elsewhere, and without a frame shown, the
// score in force at the playhead's time. A new marker takes the score shown.
TEST(AppState, LiveScoreOverAShownFrameIsTheExportsBoard)
{
    installSettings();
    // The frame shown runs from 10.0 s to 10.04 s.
    const FrameTime frame { 10.0, 10.04 };
    // The rows put the cut-off about 1 ms before the frame's end: a marker at 10.0389 is on the
    // frame, and one at 10.039 is taken as the next frame's start. A playhead outside the frame
    // uses plain time, so with the playhead at 10.045 a marker at 10.041 is in force.
    const struct {
        const char* name;
        std::optional<FrameTime> shown;
        double playhead;
        double marker; // sets 1-0 on top of 0-0 at the start
        // Whether the row's 1-0 marker is in the expected score.
        bool marked;
    } rows[] = {
        { "a marker before the frame", frame, 10.0, 9.5, true },
        { "a marker later within the frame than the playhead", frame, 10.0, 10.02, true },
        { "the same, the playhead at the frame's last moment", frame, 10.038, 10.0385, true },
        { "a marker 1.1 ms before the frame's end", frame, 10.0, 10.0389, true },
        { "a marker 1 ms before the frame's end: the next frame's start", frame, 10.0, 10.039, false },
        { "a marker at the frame's end", frame, 10.0, 10.04, false },
        { "a marker 1 ms after the frame's end", frame, 10.0, 10.041, false },
        { "no frame shown: the playhead's time", std::nullopt, 10.0, 10.02, false },
        { "a playhead before the frame shown (a seek on its way): its time", frame, 9.9, 10.02, false },
        { "a playhead after the frame shown: its time", frame, 10.045, 10.041, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AppState s;
        s.setMatchConfig(config());
        // A 0-0 marker at 0 s sets the baseline, so only the row's marker can turn the score to
        // 1-0.
        s.setMarkers({ marker(0, 0), marker(row.marker, 1) });
        s.setCurrentTime(row.playhead);
        s.setShownFrame(row.shown);
        const SportScoreState expected = tennisScore(row.marked ? 1 : 0, 0);
        EXPECT_EQ(s.liveScore(), expected);
        // The marker added at the playhead must take the same score the live board showed.
        s.addMarkerAtCurrentTime(nullptr);
        ASSERT_EQ(s.markers().size(), 3u);
        // The new marker is selected, so it is found through the selection.
        EXPECT_EQ(s.findMarker(*s.selectedMarkerID())->score, expected) << "the new marker's";
    }
}

} // namespace

namespace {

TEST(AppState, TextsFollowTheLanguage)
{
    AppState s;
    // t uses the state's language: English by default, then German after setLanguage. The two
    // texts must differ for this key.
    EXPECT_EQ(s.t(L10nKey::continueBtn), L10n::t(Language::en, L10nKey::continueBtn));
    s.setLanguage(Language::de);
    EXPECT_EQ(s.t(L10nKey::continueBtn), L10n::t(Language::de, L10nKey::continueBtn));
    EXPECT_NE(s.t(L10nKey::continueBtn), L10n::t(Language::en, L10nKey::continueBtn));
}

} // namespace
