#include "EventLoop.h"
#include "Export/ScriptedEngine.h"
#include "KeyPress.h"
#include "Media/MediaTestSupport.h"
#include "Models/StateFixtures.h"
#include "ScopedHome.h"

#include "Export/ExportLocation.h"
#include "Export/Sheet/ExportSheetView.h"
#include "Models/AppState.h"
#include "Platform/MemorySettings.h"
#include "Platform/ScriptedDialogs.h"
#include "Platform/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>

namespace {

using Phase = ExportSheetModel::Phase;

using StateFixtures::marker;
using StateFixtures::match;

// The sheet over a window state that is ready to export, with scripted panels and an
// engine the test steers. Files go to a home folder of the test's own.
class ExportSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings::install(std::make_shared<MemorySettings>());
        state.setVideoURL(QUrl::fromLocalFile(home.path() + QStringLiteral("/match.mp4")));
        state.setVideoDuration(95);
        state.setTrimStart(10);
        state.setMatchConfig(match());
        state.setSelectedTemplate(TemplateID::classic);
    }

    ExportSheetView& open(ExportJob::Engine engine = {})
    {
        sheet = std::make_unique<ExportSheetView>(state, dialogs, engine ? engine : script.engine());
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get(), kHangMs));
        return *sheet;
    }

    template <typename T = QWidget> T* find(const char* name) const
    {
        T* found = sheet->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    QString text(const char* label) const { return find<QLabel>(label)->text(); }
    QString screen() const { return sheet->currentScreen()->objectName(); }

    void click(QPushButton* target) const
    {
        ASSERT_TRUE(target->isVisible()) << target->objectName().toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // A picker is moved with the arrow keys, as a keyboard user does.
    void choose(const char* picker, int index) const
    {
        auto* combo = find<QComboBox>(picker);
        combo->setFocus();
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > index)
            QTest::keyClick(combo, Qt::Key_Up);
    }

    ScopedHome home;
    AppState state;
    ScriptedDialogs dialogs;
    ScriptedEngine script;
    std::unique_ptr<ExportSheetView> sheet;
};

TEST_F(ExportSheetTest, SettingsShowWhatIsExportedAndWhereItGoes)
{
    open();
    EXPECT_EQ(screen(), QStringLiteral("ExportSettingsScreen"));
    EXPECT_EQ(sheet->width(), 420);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Export Video"));
    EXPECT_EQ(text("exportTemplateValue"), displayName(TemplateID::classic));
    EXPECT_EQ(text("exportDurationValue"), QStringLiteral("1:25"));
    EXPECT_EQ(text("exportMarkersValue"), QStringLiteral("0"));
    const auto warning = [&] {
        const auto labels = sheet->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
            return l->isVisible() && l->text() == QStringLiteral("No markers — the scoreboard will be static.");
        });
    };
    EXPECT_TRUE(warning());
    // Its symbol is the outlined triangle: clear between the line and the mark.
    const QImage symbol = find<QLabel>("exportNoMarkersSymbol")->pixmap().toImage();
    EXPECT_EQ(symbol.pixelColor(int(symbol.width() * 0.35), int(symbol.height() * 0.7)).alpha(), 0);
    EXPECT_GT(symbol.pixelColor(symbol.width() / 2, int(symbol.height() * 0.84)).alpha(), 0); // its base

    state.addMarker(marker(12), nullptr);
    EXPECT_FALSE(warning());
    EXPECT_EQ(text("exportMarkersValue"), QStringLiteral("1"));

    // The row shows where the file will go without making the folder; the extension follows
    // the format at once.
    const QRegularExpression path(
        QStringLiteral(R"(^~/Downloads/scoreboard_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.(mp4|mov)$)"));
    EXPECT_TRUE(path.match(text("exportSaveToPath")).hasMatch()) << text("exportSaveToPath").toStdString();
    EXPECT_TRUE(text("exportSaveToPath").endsWith(QStringLiteral(".mp4")));
    choose("exportFormatPicker", 2);
    EXPECT_EQ(sheet->choices().format, ExportFormat::prores);
    EXPECT_TRUE(text("exportSaveToPath").endsWith(QStringLiteral(".mov")));
    EXPECT_FALSE(QFileInfo::exists(home.downloads()));

    // Texts follow the interface language, except the sheet's fixed English ones.
    state.setLanguage(Language::fr);
    EXPECT_EQ(button("startExportButton")->text(), L10n::t(Language::fr, L10nKey::startExport));
    EXPECT_EQ(find<QComboBox>("exportPresetPicker")->accessibleName(), QStringLiteral("Preset"));
}

TEST_F(ExportSheetTest, WatermarkRowAddsChangesAndRemovesTheImage)
{
    open();
    QPushButton* pick = button("watermarkPickButton");
    QPushButton* remove = button("watermarkRemoveButton");
    auto* corner = find<QComboBox>("watermarkCornerPicker");
    EXPECT_EQ(pick->text(), QStringLiteral("Add logo…"));
    EXPECT_FALSE(remove->isVisible());
    EXPECT_FALSE(corner->isVisible());

    // A cancelled panel changes nothing.
    click(pick);
    ASSERT_EQ(dialogs.panels.size(), 1u);
    EXPECT_EQ(dialogs.panels[0].kind, ScriptedDialogs::PanelKind::open);
    EXPECT_TRUE(dialogs.panels[0].panel.nameFilters.join(' ').contains(QStringLiteral("*.png")));
    EXPECT_TRUE(dialogs.panels[0].panel.nameFilters.join(' ').contains(QStringLiteral("*.jpg")));
    EXPECT_FALSE(state.watermarkURL());

    const QString logo = home.path() + QStringLiteral("/logo.png");
    dialogs.panelAnswers = { logo };
    click(pick);
    EXPECT_EQ(state.watermarkURL(), QUrl::fromLocalFile(logo));
    EXPECT_EQ(pick->text(), QStringLiteral("Change…"));
    EXPECT_TRUE(remove->isVisible());
    EXPECT_TRUE(corner->isVisible());
    EXPECT_EQ(corner->currentText(), QStringLiteral("Bottom Right"));

    // The corner is written at once.
    choose("watermarkCornerPicker", 0);
    EXPECT_EQ(state.watermarkCorner(), WatermarkCorner::topLeft);

    click(remove);
    EXPECT_FALSE(state.watermarkURL());
    EXPECT_FALSE(corner->isVisible());
    EXPECT_EQ(pick->text(), QStringLiteral("Add logo…"));
    EXPECT_EQ(state.watermarkCorner(), WatermarkCorner::topLeft); // kept for the next image
}

TEST_F(ExportSheetTest, ReopeningStartsAtH264AndOriginalAndKeepsTheWatermark)
{
    const QString logo = home.path() + QStringLiteral("/logo.png");
    open();
    choose("exportFormatPicker", 1);
    choose("exportPresetPicker", 1);
    dialogs.panelAnswers = { logo };
    click(button("watermarkPickButton"));
    choose("watermarkCornerPicker", 1);
    EXPECT_EQ(sheet->choices(), (ExportSheetRules::Choices { ExportFormat::hevc, ExportPreset::youtube4k }));
    click(button("exportSettingsCancelButton"));
    EXPECT_FALSE(sheet->isVisible());

    open();
    EXPECT_EQ(sheet->choices(), ExportSheetRules::Choices {});
    EXPECT_EQ(find<QComboBox>("exportFormatPicker")->currentText(), QStringLiteral("H.264 (MP4)"));
    EXPECT_EQ(find<QComboBox>("exportPresetPicker")->currentText(), QStringLiteral("Original"));
    EXPECT_EQ(state.watermarkURL(), QUrl::fromLocalFile(logo));
    EXPECT_EQ(find<QComboBox>("watermarkCornerPicker")->currentText(), QStringLiteral("Top Right"));
}

TEST_F(ExportSheetTest, StartRunsTheChoiceAndTheDoneScreenShowsTheFileWritten)
{
    open();
    choose("exportFormatPicker", 1);
    choose("exportPresetPicker", 3);
    click(button("startExportButton"));
    EXPECT_EQ(screen(), QStringLiteral("ExportRunningScreen"));
    EXPECT_EQ(text("exportPercentLabel"), QStringLiteral("0%"));
    ASSERT_TRUE(waitFor([&] { return text("exportPercentLabel") == QStringLiteral("25%"); }));
    auto* bar = find<QProgressBar>("exportProgressBar");
    EXPECT_EQ(bar->value(), 25);
    EXPECT_EQ(bar->accessibleDescription(), QStringLiteral("25%"));
    EXPECT_EQ(bar->accessibleName(), QStringLiteral("Exporting…"));
    EXPECT_TRUE(button("exportRunningCancelButton")->hasFocus());

    ASSERT_EQ(script.requests().size(), 1u);
    const ExportRequest request = script.requests()[0];
    EXPECT_EQ(request.format, ExportFormat::hevc);
    EXPECT_EQ(request.preset, ExportPreset::instagram916);
    EXPECT_EQ(request.trimStart, 10);
    EXPECT_EQ(QFileInfo(request.outputPath).absolutePath(), home.downloads());
    EXPECT_TRUE(request.outputPath.endsWith(QStringLiteral(".mp4")));

    // The engine found the name taken and wrote "_2".
    const QString written = home.downloads() + QStringLiteral("/scoreboard_2024-03-07_09-05-02_2.mp4");
    script.end(0, [&] { return written; });
    ASSERT_TRUE(waitFor([&] { return screen() == QStringLiteral("ExportDoneScreen"); }));
    EXPECT_EQ(text("exportDoneFileName"), QStringLiteral("scoreboard_2024-03-07_09-05-02_2.mp4"));
    EXPECT_EQ(text("exportDoneFilePath"), QStringLiteral("~/Downloads/scoreboard_2024-03-07_09-05-02_2.mp4"));

    click(button("showInFolderButton"));
    EXPECT_EQ(dialogs.revealed, std::vector<QString> { written });
    EXPECT_TRUE(sheet->isVisible()); // Show in Folder leaves the sheet open
    click(button("exportDoneButton"));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

// The name in "Save to" is the one the export writes, however long the sheet stayed open.
TEST_F(ExportSheetTest, SaveToNamesTheFileTheExportWrites)
{
    open();
    const QString shown = text("exportSaveToPath");
    // The clock moves on past the second in the name.
    ASSERT_TRUE(
        waitFor([&] { return ExportLocation::shownPath(ExportLocation::outputURL(ExportFormat::h264)) != shown; }));
    choose("exportFormatPicker", 2);
    choose("exportFormatPicker", 0);
    EXPECT_EQ(text("exportSaveToPath"), shown);
    click(button("startExportButton"));
    ASSERT_TRUE(waitFor([&] { return script.requests().size() == 1u; }));
    EXPECT_EQ(ExportLocation::shownPath(script.requests()[0].outputPath), shown);
}

TEST_F(ExportSheetTest, FailureShowsItsTextAndRetryGoesBackWithoutStarting)
{
    open();
    choose("exportFormatPicker", 2);
    click(button("startExportButton"));
    script.end(0, []() -> QString { throw ExportError::exportFailed(QStringLiteral("Cannot add video input.")); });
    ASSERT_TRUE(waitFor([&] { return screen() == QStringLiteral("ExportFailedScreen"); }));
    EXPECT_EQ(text("exportErrorText"), QStringLiteral("Export failed: Cannot add video input."));
    EXPECT_TRUE(button("exportRetryButton")->hasFocus());

    click(button("exportRetryButton"));
    EXPECT_EQ(screen(), QStringLiteral("ExportSettingsScreen"));
    EXPECT_EQ(sheet->choices().format, ExportFormat::prores); // as it was
    EXPECT_EQ(sheet->controller().unfinishedJobs(), 0u); // Retry starts nothing by itself
    EXPECT_EQ(script.requests().size(), 1u);

    click(button("startExportButton"));
    script.end(1, []() -> QString { throw ExportError::noVideoTrack(); });
    ASSERT_TRUE(waitFor([&] { return screen() == QStringLiteral("ExportFailedScreen"); }));
    EXPECT_EQ(text("exportErrorText"), QStringLiteral("The video file has no video track."));
    click(button("exportFailedCancelButton"));
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ExportSheetTest, CancelReturnsToTheSettingsAndTheStoppedExportShowsNoError)
{
    open();
    click(button("startExportButton"));
    ASSERT_TRUE(waitFor([&] { return text("exportPercentLabel") == QStringLiteral("25%"); }));
    click(button("exportRunningCancelButton"));
    EXPECT_EQ(screen(), QStringLiteral("ExportSettingsScreen"));
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(waitFor([&] { return sheet->controller().unfinishedJobs() == 0; }));
    EXPECT_EQ(screen(), QStringLiteral("ExportSettingsScreen"));
    EXPECT_EQ(script.ended(), 1);

    click(button("startExportButton"));
    EXPECT_EQ(screen(), QStringLiteral("ExportRunningScreen"));
    EXPECT_EQ(text("exportPercentLabel"), QStringLiteral("0%"));
    EXPECT_TRUE(waitFor([&] { return script.requests().size() == 2; }));
}

// Start again right after Cancel: the first export, still finishing, must not change what
// the screen shows of the second.
TEST_F(ExportSheetTest, AnOlderExportsLateResultLeavesTheNewerOnesScreen)
{
    script.ignoreCancel(0);
    open();
    click(button("startExportButton"));
    ASSERT_TRUE(waitFor([&] { return text("exportPercentLabel") == QStringLiteral("25%"); }));
    click(button("exportRunningCancelButton"));
    click(button("startExportButton"));
    ASSERT_TRUE(
        waitFor([&] { return script.requests().size() == 2 && text("exportPercentLabel") == QStringLiteral("25%"); }));

    script.end(0, [&] { return home.downloads() + QStringLiteral("/first.mp4"); }); // reports 90%, then succeeds
    // The count drops with the first export's last hand-back, which comes after its progress.
    ASSERT_TRUE(waitFor([&] { return sheet->controller().unfinishedJobs() == 1; }));
    EXPECT_EQ(screen(), QStringLiteral("ExportRunningScreen"));
    EXPECT_EQ(text("exportPercentLabel"), QStringLiteral("25%"));

    script.end(1, []() -> QString { throw ExportError::exportFailed(QStringLiteral("Append failed: x")); });
    ASSERT_TRUE(waitFor([&] { return screen() == QStringLiteral("ExportFailedScreen"); }));
    EXPECT_EQ(text("exportErrorText"), QStringLiteral("Export failed: Append failed: x"));
}

TEST_F(ExportSheetTest, WithoutATemplateStartDoesNothing)
{
    state.setSelectedTemplate(std::nullopt);
    open();
    EXPECT_EQ(text("exportTemplateValue"), QStringLiteral("—"));
    click(button("startExportButton"));
    EXPECT_EQ(screen(), QStringLiteral("ExportSettingsScreen"));
    EXPECT_EQ(sheet->controller().unfinishedJobs(), 0u);
    EXPECT_TRUE(script.requests().empty());
}

// A template of another sport would export a video without a scoreboard, and a board too
// large to draw (a name of thousands of characters) one showing only part of it: Start
// shows why on the error screen, and nothing runs or is written.
TEST_F(ExportSheetTest, WhatCannotBeDrawnFailsAtStartWithItsReason)
{
    const struct {
        const char* name;
        std::function<void(AppState&)> change;
        QString says;
    } rows[] = {
        { "another sport's template",
            [](AppState& s) { s.setSelectedTemplate(TemplateID::ttClassic); }, // the match is tennis
            QStringLiteral(
                "Export failed: The template \u201CClassic\u201D is made for table tennis, not for tennis.") },
        { "a board too large to draw",
            [](AppState& s) {
                MatchConfig config = *s.matchConfig();
                config.team1.player1 = QString(10000, QLatin1Char('W'));
                s.setMatchConfig(config);
            },
            QStringLiteral("Export failed: the scoreboard cannot be drawn at scale 1 (canvas empty or too large)") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<MatchConfig> config = state.matchConfig();
        const std::optional<TemplateID> chosen = state.selectedTemplate();
        row.change(state);
        open();
        click(button("startExportButton"));
        EXPECT_EQ(screen(), QStringLiteral("ExportFailedScreen"));
        EXPECT_EQ(text("exportErrorText"), row.says);
        click(button("exportRetryButton"));
        EXPECT_EQ(screen(), QStringLiteral("ExportSettingsScreen"));
        EXPECT_TRUE(script.requests().empty());
        EXPECT_FALSE(QFileInfo::exists(home.downloads()));
        state.setMatchConfig(config);
        state.setSelectedTemplate(chosen);
    }
}

// The sheet as the editor presents it: deleted when it closes, and with its owner.
ExportSheetView* presentSheet(AppState& state, Dialogs& dialogs, ExportJob::Engine engine, QWidget* owner)
{
    auto* presented = new ExportSheetView(state, dialogs, std::move(engine), owner);
    presented->setAttribute(Qt::WA_DeleteOnClose);
    presented->setWindowModality(Qt::WindowModal);
    presented->open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(presented, kHangMs));
    return presented;
}

QPushButton* buttonOf(QWidget* sheet, const char* name)
{
    auto* found = sheet->findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_TRUE(found && found->isVisible()) << name;
    return found;
}

// However the sheet goes away while its export runs, it goes at once: the main thread
// never waits for the export, which here is busy with a long step and notices nothing
// until the test ends it. It then ends cancelled, with no one left to tell.
TEST_F(ExportSheetTest, ClosingDuringAnExportNeverWaitsForIt)
{
    const std::pair<const char*, std::function<void(QWidget * &owner, ExportSheetView * sheet)>> closings[] = {
        { "Escape", [](QWidget*&, ExportSheetView* s) { QTest::keyClick(s, Qt::Key_Escape); } },
        { "its owner going away",
            [](QWidget*& owner, ExportSheetView*) {
                delete owner;
                owner = nullptr;
            } },
        { "Cancel, then Cancel on the settings",
            [](QWidget*&, ExportSheetView* s) {
                QTest::mouseClick(buttonOf(s, "exportRunningCancelButton"), Qt::LeftButton);
                QTest::mouseClick(buttonOf(s, "exportSettingsCancelButton"), Qt::LeftButton);
            } },
    };
    int run = 0;
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        script.ignoreCancel(run);
        auto* owner = new QWidget;
        QPointer<ExportSheetView> shown = presentSheet(state, dialogs, script.engine(), owner);
        QTest::mouseClick(buttonOf(shown, "startExportButton"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return script.requests().size() == size_t(run + 1); }));

        close(owner, shown);
        settle();
        EXPECT_TRUE(shown.isNull());
        EXPECT_EQ(script.ended(), run); // still running: nothing waited for it
        script.end(run, [&] { return home.downloads() + QStringLiteral("/late.mp4"); });
        ASSERT_TRUE(waitFor([] { return ExportJob::running() == 0; }));
        EXPECT_EQ(script.ended(), run + 1);
        delete owner;
        ++run;
    }
}

// Escape closes the sheet from any screen; closing it mid-export stops that export.
TEST_F(ExportSheetTest, EscapeClosesTheSheetAndStopsItsExport)
{
    open();
    click(button("startExportButton"));
    ASSERT_TRUE(waitFor([&] { return text("exportPercentLabel") == QStringLiteral("25%"); }));
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    ASSERT_TRUE(waitFor([&] { return script.ended() == 1; }));
    ASSERT_TRUE(waitFor([&] { return sheet->controller().unfinishedJobs() == 0; }));
}

// Return and the keypad's Enter press the focused button, as Space does; with the focus on
// a picker they press the screen's main action.
TEST_F(ExportSheetTest, ReturnAndEnterPressTheFocusedOrTheMainButton)
{
    const auto press = [](QWidget* focused, int key) {
        ASSERT_NE(focused, nullptr);
        focused->setFocus();
        ASSERT_TRUE(focused->hasFocus()) << focused->objectName().toStdString();
        pressKey(focused, Qt::Key(key));
    };
    int runs = 0; // the scripted exports started so far
    for (const int key : { int(Qt::Key_Return), int(Qt::Key_Enter) }) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        dialogs.revealed.clear();
        dialogs.panels.clear();

        // Settings: a picker has the focus, Start Export runs.
        open();
        press(find<QComboBox>("exportFormatPicker"), key);
        ASSERT_EQ(screen(), QStringLiteral("ExportRunningScreen"));
        ASSERT_TRUE(waitFor([&] { return text("exportPercentLabel") == QStringLiteral("25%"); }));
        // Running: Cancel, which has the focus, stops it.
        press(QApplication::focusWidget(), key);
        EXPECT_EQ(screen(), QStringLiteral("ExportSettingsScreen"));
        // Failed: Retry, which has the focus, goes back to the settings.
        press(find<QComboBox>("exportPresetPicker"), key);
        script.end(runs + 1, []() -> QString { throw ExportError::exportFailed(QStringLiteral("x")); });
        ASSERT_TRUE(waitFor([&] { return screen() == QStringLiteral("ExportFailedScreen"); }));
        press(QApplication::focusWidget(), key);
        EXPECT_EQ(screen(), QStringLiteral("ExportSettingsScreen"));
        // Done: Show in Folder when focused; Done closes.
        press(button("startExportButton"), key);
        script.end(runs + 2, [&] { return home.downloads() + QStringLiteral("/out.mp4"); });
        ASSERT_TRUE(waitFor([&] { return screen() == QStringLiteral("ExportDoneScreen"); }));
        press(button("showInFolderButton"), key);
        EXPECT_EQ(dialogs.revealed, std::vector<QString> { home.downloads() + QStringLiteral("/out.mp4") });
        press(button("exportDoneButton"), key);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(sheet->result(), QDialog::Accepted);

        // Cancel on the settings closes the sheet; "Add logo…" opens its panel.
        open();
        dialogs.panelAnswers = { std::nullopt };
        press(button("watermarkPickButton"), key);
        EXPECT_EQ(dialogs.panels.size(), 1u);
        press(button("exportSettingsCancelButton"), key);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(sheet->result(), QDialog::Rejected);
        runs += 3;
        EXPECT_EQ(script.requests().size(), size_t(runs));
    }
}

// Tab reaches every control of each screen, and each tells assistive technology what it is.
TEST_F(ExportSheetTest, EveryControlIsReachedByTabAndNamed)
{
    state.setWatermarkURL(QUrl::fromLocalFile(home.path() + QStringLiteral("/logo.png")));
    open();
    const auto reachable = [&] {
        std::vector<QWidget*> controls;
        for (QWidget* w : sheet->currentScreen()->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w)))
                controls.push_back(w);
        std::set<QWidget*> reached;
        for (size_t i = 0; i < controls.size() * 2 + 2; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet.get(), Qt::Key_Tab);
            reached.insert(QApplication::focusWidget());
        }
        for (QWidget* control : controls) {
            EXPECT_TRUE(reached.count(control)) << control->objectName().toStdString();
            EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
            if (auto* b = qobject_cast<QPushButton*>(control)) {
                EXPECT_EQ(b->accessibleName(), b->text());
            }
        }
        return controls.size();
    };
    sheet->activateWindow();
    EXPECT_EQ(reachable(), 7u); // format, preset, remove, change, corner, cancel, start
    EXPECT_EQ(find<QComboBox>("exportFormatPicker")->accessibleName(), QStringLiteral("Format"));
    EXPECT_EQ(find<QComboBox>("watermarkCornerPicker")->accessibleName(), QStringLiteral("Corner"));

    click(button("startExportButton"));
    EXPECT_EQ(reachable(), 1u);
    script.end(0, [&] { return home.downloads() + QStringLiteral("/out.mp4"); });
    ASSERT_TRUE(waitFor([&] { return screen() == QStringLiteral("ExportDoneScreen"); }));
    EXPECT_EQ(reachable(), 2u);
    EXPECT_EQ(button("showInFolderButton")->accessibleName(), QStringLiteral("Show in Folder"));
}

// With the real engine on a small clip.
class ExportSheetOnMedia : public ExportSheetTest {
protected:
    void SetUp() override
    {
        ExportSheetTest::SetUp();
        ASSERT_TRUE(clips.isValid());
    }
    void useClip(double seconds)
    {
        const QString clip
            = MediaTestSupport::makeTestClip(clips.filePath(QStringLiteral("match.mp4")), "320x240", seconds, 25, true);
        state.setVideoURL(QUrl::fromLocalFile(clip));
        state.setVideoDuration(seconds);
        state.setTrimStart(0);
    }
    QStringList downloads() const
    {
        return QDir(home.downloads()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir clips;
};

// A source the export cannot open: the failed screen shows the fixed text and, beside it, why,
// in the language chosen, following a change of language, and nowhere the file's path. The
// next failure, which names no cause, shows its text alone.
TEST_F(ExportSheetOnMedia, AFailureToOpenTheSourceShowsWhyBesideIt)
{
    useClip(1);
    const QString source = state.videoURL()->toLocalFile();
    ASSERT_TRUE(QFile::resize(source, QFileInfo(source).size() / 2)); // its index was at the end
    state.setLanguage(Language::de);
    open(ExportJob::realEngine());
    click(button("startExportButton"));
    ASSERT_TRUE(waitFor([&] { return screen() != QStringLiteral("ExportRunningScreen"); }));
    ASSERT_EQ(screen(), QStringLiteral("ExportFailedScreen"));
    EXPECT_EQ(text("exportErrorText"), QStringLiteral("Export failed: Could not create AVAssetReader."));
    EXPECT_TRUE(find<QLabel>("exportErrorCause")->isVisible());
    EXPECT_EQ(text("exportErrorCause"),
        QStringLiteral("Die Datei endet vor ihrem Index: Sie wurde nicht vollständig geschrieben."));
    state.setLanguage(Language::en);
    EXPECT_EQ(
        text("exportErrorCause"), QStringLiteral("The file ends before its index: it was not completely written."));
    for (const QLabel* label : sheet->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(clips.path())) << label->objectName().toStdString();

    click(button("exportRetryButton"));
    const QString song = MediaTestSupport::makeClip(
        clips.filePath(QStringLiteral("song.m4a")), { "-f", "lavfi", "-i", "sine=duration=1" });
    state.setVideoURL(QUrl::fromLocalFile(song));
    click(button("startExportButton"));
    ASSERT_TRUE(waitFor([&] { return screen() != QStringLiteral("ExportRunningScreen"); }));
    ASSERT_EQ(screen(), QStringLiteral("ExportFailedScreen"));
    EXPECT_EQ(text("exportErrorText"), QStringLiteral("The video file has no video track."));
    EXPECT_FALSE(find<QLabel>("exportErrorCause")->isVisible());
}

// The real engine, held at its first progress report at or above `at` until the test lets
// it go: what the test does meanwhile happens while the export is provably still at that
// point. The hold sets itself no time limit (the suite's hang guard is the one limit); a
// run still held when the test lets go of this goes on.
class HeldEngine {
public:
    explicit HeldEngine(double at)
        : m_at(at)
    {
    }
    HeldEngine(const HeldEngine&) = delete;
    HeldEngine& operator=(const HeldEngine&) = delete;
    ~HeldEngine() { release(); }

    // Runs share the hold with the engine, not the engine itself: one may still be on its
    // way out when the test is over.
    ExportJob::Engine engine()
    {
        return [hold = m_hold, at = m_at](const ExportRequest& request, ExportCancelToken& cancel,
                   const ExportManager::OnProgress& onProgress) {
            bool wasHeld = false;
            return ExportManager().exportVideo(request, cancel, [&](double progress) {
                onProgress(progress);
                if (wasHeld || progress < at)
                    return;
                wasHeld = true;
                std::unique_lock lock(hold->mutex);
                hold->holding = true;
                hold->wake.wait(lock, [&] { return hold->released; });
                hold->holding = false;
            });
        };
    }
    bool holding() const
    {
        std::lock_guard lock(m_hold->mutex);
        return m_hold->holding;
    }
    void release()
    {
        std::lock_guard lock(m_hold->mutex);
        m_hold->released = true;
        m_hold->wake.notify_all();
    }

private:
    struct Hold {
        std::mutex mutex;
        std::condition_variable wake;
        bool holding = false;
        bool released = false;
    };

    const double m_at;
    const std::shared_ptr<Hold> m_hold = std::make_shared<Hold>();
};

// Closing the sheet (Escape) at the start of an export, midway and at its last frames: the
// sheet is gone while the export is still held where it was, so the close never waited for
// it; and once the export has ended, no file is left, partial or whole.
TEST_F(ExportSheetOnMedia, ClosingAtAnyMomentReturnsAtOnceAndLeavesNoFile)
{
    useClip(1);
    for (const double at : { 0.0, 0.5, 0.95 }) {
        SCOPED_TRACE(testing::Message() << "closed at " << at);
        HeldEngine held(at);
        QWidget owner;
        QPointer<ExportSheetView> shown = presentSheet(state, dialogs, held.engine(), &owner);
        QTest::mouseClick(buttonOf(shown, "startExportButton"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return held.holding(); }));

        QElapsedTimer closing;
        closing.start();
        QTest::keyClick(shown, Qt::Key_Escape);
        settle();
        const qint64 closed = closing.elapsed();
        EXPECT_TRUE(shown.isNull());
        EXPECT_TRUE(held.holding()); // the export is where it was: nothing waited for it
        std::printf("[ closing at %.2f took %lld ms ]\n", at, static_cast<long long>(closed));

        held.release();
        ASSERT_TRUE(waitFor([] { return ExportJob::running() == 0; }));
        EXPECT_TRUE(downloads().isEmpty()) << downloads().join(' ').toStdString();
    }
}

// A file appears under the name "Save to" shows after the sheet opened: at Start the row
// shows the name the export takes instead ("_2"), and that is the file written.
TEST_F(ExportSheetOnMedia, SaveToShowsTheNameTakenAtStart)
{
    useClip(1);
    open(ExportJob::realEngine());
    ASSERT_TRUE(finishWorkers());
    const QString shown = text("exportSaveToPath");
    ASSERT_TRUE(shown.endsWith(QStringLiteral(".mp4"))) << shown.toStdString();
    ASSERT_TRUE(QDir().mkpath(home.downloads()));
    QFile taken(home.downloads() + QLatin1Char('/') + QFileInfo(shown).fileName());
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();

    click(button("startExportButton"));
    ASSERT_TRUE(finishWorkers());
    const QString written = shown.chopped(4) + QStringLiteral("_2.mp4");
    EXPECT_EQ(text("exportSaveToPath").toStdString(), written.toStdString());
    ASSERT_TRUE(waitFor([&] { return screen() != QStringLiteral("ExportRunningScreen"); }));
    ASSERT_EQ(screen(), QStringLiteral("ExportDoneScreen")) << text("exportErrorText").toStdString();
    EXPECT_EQ(text("exportDoneFilePath"), written);
    EXPECT_EQ(QFileInfo(taken).size(), 0);
}

// Showing "Save to" makes no folder: the Downloads folder appears when an export starts,
// holding its file.
TEST_F(ExportSheetOnMedia, TheDownloadsFolderIsMadeWhenAnExportStarts)
{
    useClip(1);
    open(ExportJob::realEngine());
    choose("exportFormatPicker", 1);
    EXPECT_FALSE(QFileInfo::exists(home.downloads()));
    click(button("startExportButton"));
    ASSERT_TRUE(waitFor([&] { return screen() != QStringLiteral("ExportRunningScreen"); }));
    ASSERT_EQ(screen(), QStringLiteral("ExportDoneScreen")) << text("exportErrorText").toStdString();
    EXPECT_EQ(downloads(), QStringList { text("exportDoneFileName") });
}

// The name the sheet picked is taken by the time the export ends: the done screen names
// the file actually written, and Show in Folder shows that one.
TEST_F(ExportSheetOnMedia, DoneScreenNamesTheFileWrittenWhenTheNameWasTaken)
{
    useClip(1);
    ASSERT_TRUE(QDir().mkpath(home.downloads()));
    // Whichever second the export starts in, its name is taken.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int second = 0; second < 30; ++second) {
        QFile file(
            home.downloads() + QLatin1Char('/') + ExportLocation::fileName(ExportFormat::h264, now.addSecs(second)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        taken << QFileInfo(file).fileName();
    }
    open(ExportJob::realEngine());
    click(button("startExportButton"));
    ASSERT_TRUE(waitFor([&] { return screen() != QStringLiteral("ExportRunningScreen"); }));
    ASSERT_EQ(screen(), QStringLiteral("ExportDoneScreen")) << text("exportErrorText").toStdString();

    const QString name = text("exportDoneFileName");
    EXPECT_TRUE(name.endsWith(QStringLiteral("_2.mp4"))) << name.toStdString();
    EXPECT_TRUE(taken.contains(name.chopped(6) + QStringLiteral(".mp4"))) << name.toStdString();
    EXPECT_EQ(text("exportDoneFilePath"), QStringLiteral("~/Downloads/") + name);
    const QString written = home.downloads() + QLatin1Char('/') + name;
    EXPECT_GT(QFileInfo(written).size(), 0);
    for (const QString& other : taken)
        EXPECT_EQ(QFileInfo(home.downloads() + QLatin1Char('/') + other).size(), 0) << other.toStdString();
    const QByteArray probe = MediaTestSupport::runTool(QStringLiteral("ffprobe"),
        { "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of", "csv=p=0", written });
    EXPECT_EQ(probe.trimmed(), QByteArray("320,240"));

    click(button("showInFolderButton"));
    EXPECT_EQ(dialogs.revealed, std::vector<QString> { written });
}

} // namespace
