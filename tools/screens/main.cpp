// tallyvantage-screens OUTDIR
//
// Saves a PNG of the main window at every wizard step (and of the text shown for a step
// out of range) and of every sheet, panel and alert the window can show, so that the
// screens can be looked at without a display. It drives the real flows with settings in
// memory and answers the panels itself; nothing of the user's is read or written.

#include "../ToolMain.h"

#include "Commands/CommandBridge.h"
#include "ContentView.h"
#include "Export/ExportError.h"
#include "Export/Sheet/ExportSheetView.h"
#include "Models/AppState.h"
#include "Models/ScoringEngine.h"
#include "Models/VideoMetadata.h"
#include "Platform/Diagnostics.h"
#include "Platform/Dialogs.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/MemorySettings.h"
#include "Platform/Player/Player.h"
#include "Platform/Settings.h"
#include "Sidebar/InitialScoreSection.h"
#include "Sidebar/SidebarView.h"
#include "Steps/Step4_Editor/EditorView.h"
#include "Steps/Step4_Editor/ScoreboardOverlayView.h"
#include "Steps/Step4_Editor/VideoMetadataLoader.h"
#include "TallyvantageApp.h"
#include "Utils/L10n.h"
#include "Window/WidgetDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>

namespace {

void settle()
{
    // Pumps events for a fixed 60 ms, whatever happens, so that layouts, repaints and queued
    // signals have run before a picture is taken; it waits for nothing in particular.
    const QDeadlineTimer deadline(60);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Numbers the pictures in the order they are taken, so the file names sort in the order the
// screens were reached. For example, the third picture, named editor, becomes 03-editor.png; after
// 99 the number simply grows to three digits.
class Camera {
public:
    explicit Camera(QString folder)
        : m_folder(std::move(folder))
    {
    }

    void shoot(QWidget& widget, const QString& name)
    {
        // Settles first so that the widget is laid out and painted when it is grabbed.
        settle();
        const QString path
            = QDir(m_folder).filePath(QStringLiteral("%1-%2.png").arg(++m_count, 2, 10, QLatin1Char('0')).arg(name));
        // A failed save only produces a warning on standard error; each path that was written goes
        // to standard output on its own line.
        if (!widget.grab().save(path))
            std::fprintf(stderr, "[screens] could not write %s\n", qPrintable(path));
        else
            std::printf("%s\n", qPrintable(path));
    }

private:
    QString m_folder;
    // Counts every picture this camera has taken, including failed saves, so numbering never
    // repeats.
    int m_count = 0;
};

// Shows each panel and alert long enough to take its picture, then answers from a script.
class PictureDialogs final : public Dialogs {
public:
    explicit PictureDialogs(Camera& camera)
        : m_camera(camera)
    {
    }

    // Scripted answers for file panels, taken from the front, one per panel shown. A nullopt
    // entry, or an empty queue, acts like a cancelled panel.
    std::deque<std::optional<QString>> answers;
    // The window the panels and alerts appear over.
    QWidget* window = nullptr;

    std::optional<QString> openFile(const FilePanel& panel) override
    {
        return shoot(WidgetDialogs::PanelKind::open, panel, QStringLiteral("panel-open"));
    }
    std::optional<QString> saveFile(const FilePanel& panel) override
    {
        return shoot(WidgetDialogs::PanelKind::save, panel, QStringLiteral("panel-save"));
    }
    // Builds the same alert widget the app would show, pictures it over the window, and closes it
    // without waiting for a click.
    void alert(AlertStyle style, const QString& title, const QString& message) override
    {
        const auto box = WidgetDialogs::makeAlert(style, title, message, window);
        box->show();
        m_camera.shoot(*box, QStringLiteral("alert-") + slug(title));
        box->close();
    }
    // Pictures the question and always answers no, so the action behind the confirmation is never
    // carried out.
    bool confirm(const Confirmation& question) override
    {
        const auto box = WidgetDialogs::makeConfirmation(question, window);
        box->show();
        m_camera.shoot(*box, QStringLiteral("confirm-") + slug(question.title));
        box->close();
        return false;
    }
    void reveal(const QString&) override { }

private:
    // Lower-cases the text and turns each run of characters that are neither letters nor digits
    // into one dash, then drops trailing dashes. For example, "Save Project As…" gives
    // "save-project-as". A leading dash is kept when the text starts with such a character.
    static QString slug(const QString& text)
    {
        QString result;
        for (const QChar c : text.toLower())
            if (c.isLetterOrNumber())
                result += c;
            else if (!result.endsWith(QLatin1Char('-')))
                result += QLatin1Char('-');
        while (result.endsWith(QLatin1Char('-')))
            result.chop(1);
        return result;
    }

    std::optional<QString> shoot(WidgetDialogs::PanelKind kind, const FilePanel& panel, const QString& prefix)
    {
        // Forced to be non-native so the panel is a Qt widget the camera can grab. It is only
        // shown and closed, never run; the answer comes from the queue instead of from the user.
        const auto dialog = WidgetDialogs::makePanel(kind, panel, window);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->show();
        m_camera.shoot(*dialog, prefix + QLatin1Char('-') + slug(panel.title));
        dialog->close();
        if (answers.empty())
            return std::nullopt;
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    Camera& m_camera;
};

// The editor's sidebar on its own, at its real width in a frame of the editor's height:
// three markers, the second selected with a set won in a tie-break, the initial score open.
void shootSidebar(Camera& camera, Dialogs& dialogs, SportID sport, const QString& name)
{
    AppState state;
    QUndoStack undoStack;
    MatchConfig config;
    config.sport = sport;
    config.numberOfSets = 3;
    // Tennis-scored sports hold game points as GamePoint values, while the others count plain
    // numbers, so the score lambda builds a different kind of state for each.
    const bool tennis = usesTennisScoring(sport);
    if (tennis) {
        config.team1.player1 = QStringLiteral("Halvecki");
        config.team2.player1 = QStringLiteral("Vordun");
    } else {
        // The point-count sports are played by two sides of one name each here.
        config.team1.player1 = QStringLiteral("Temaroz");
        config.team2.player1 = QStringLiteral("Pirel");
    }
    state.setMatchConfig(config);
    // `serving` is the team number; every call below passes 1 or 2.
    const auto score = [tennis](std::vector<SetScore> sets, qint64 game1, qint64 game2, qint64 serving) {
        if (tennis)
            return SportScoreState { ScoreState { std::move(sets), { GamePoint(game1), GamePoint(game2) }, serving } };
        return SportScoreState { PointScoreState { std::move(sets), { game1, game2 }, serving } };
    };
    // The second marker of each sport has a set with a non-empty third field, { 7, 6, 5 } or { 25,
    // 24, 3 }, which is the tie-break case the sidebar is pictured for. The third marker has no
    // label, so an unlabelled row is also shown.
    const std::vector<Marker> markers = tennis
        ? std::vector<Marker> {
              { QUuid::createUuid(), 15, score({ { 1, 0, {} }, { 0, 0, {} }, { 0, 0, {} } }, 1, 0, 2),
                  QStringLiteral("First break") },
              { QUuid::createUuid(), 75.9, score({ { 6, 4, {} }, { 7, 6, 5 }, { 0, 0, {} } }, 2, 1, 1),
                  QStringLiteral("Second set after the tie-break") },
              { QUuid::createUuid(), 3725, score({ { 6, 4, {} }, { 7, 6, 5 }, { 3, 2, {} } }, 5, 4, 2), std::nullopt },
          }
        : std::vector<Marker> {
              { QUuid::createUuid(), 15, score({ { 12, 9, {} }, { 0, 0, {} }, { 0, 0, {} } }, 12, 9, 1),
                  QStringLiteral("Time-out") },
              { QUuid::createUuid(), 75.9, score({ { 25, 23, {} }, { 25, 24, 3 }, { 0, 0, {} } }, 0, 0, 2),
                  QStringLiteral("Second set") },
              { QUuid::createUuid(), 3725, score({ { 25, 23, {} }, { 25, 24, 3 }, { 8, 5, {} } }, 8, 5, 1),
                  std::nullopt },
          };
    state.setMarkers(markers);
    // The second marker is selected so its row shows the selected state.
    state.setSelectedMarkerID(markers[1].id);
    // The playhead at 80 s is after the second marker at 75.9 s and before the third at 3725 s.
    state.setCurrentTime(80);

    QWidget frame;
    // Fixed at the sidebar's own width and 640 px tall, so the picture matches what the editor
    // frames.
    frame.setFixedSize(SidebarView::kWidth, 640);
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* sidebar = new SidebarView(
        state, undoStack, dialogs, [](double) {}, [] {}, &frame);
    layout->addWidget(sidebar);
    frame.show();
    // As in the editor, where the focus stays off the sidebar until the user tabs into it.
    frame.setFocus();
    settle();
    // Opens the initial score section. The wait below is 300 ms, longer than settle's 60 ms, so
    // that the opening has finished before the picture.
    sidebar->initialScoreSection()->headerButton()->click();
    const QDeadlineTimer animation(300);
    while (!animation.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    camera.shoot(frame, QStringLiteral("sidebar-") + name);
    QScrollBar* scroll = sidebar->scrollArea()->verticalScrollBar();
    // Scrolled to the bottom for a second picture of the part below the first view.
    scroll->setValue(scroll->maximum());
    camera.shoot(frame, QStringLiteral("sidebar-") + name + QStringLiteral("-end"));
}

// A club badge drawn here, for the match configuration's logo.
QImage drawLogo()
{
    // Premultiplied ARGB filled with transparency, so everything outside the badge stays clear
    // when the logo is drawn on a board.
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(250, 204, 21), 12));
    painter.setBrush(QColor(22, 101, 52));
    // The circle is inset by 14 px on every side, more than half of the 12 px pen, so its stroke
    // stays inside the 256 px image: it reaches from 8 px to 248 px.
    painter.drawEllipse(QRectF(14, 14, 228, 228));
    QFont font;
    font.setPixelSize(84);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(250, 204, 21));
    painter.drawText(QRectF(0, 0, 256, 256), Qt::AlignCenter, QStringLiteral("PC"));
    return image;
}

// A 20-second 1080p clip with sound, made by the ffmpeg CLI.
bool makeClip(const QString& path)
{
    // Needs ffmpeg on the PATH. A missing program, a crash, a non-zero exit, or more than 120 s of
    // running all count as failure.
    QProcess ffmpeg;
    // -g 30 at 30 frames per second puts a keyframe every second; the sound is 48 kHz stereo AAC
    // next to H.264 video.
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=20", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=48000:duration=20", "-ac", "2", "-c:a", "aac", "-c:v", "libx264", "-preset",
            "ultrafast", "-g", "30", "-pix_fmt", "yuv420p", path });
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// Runs ffmpeg with `args` and returns what it writes to its standard output; empty when it fails.
QByteArray runFfmpeg(const QStringList& args)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList { "-v", "error" } + args);
    // Any failure, including a timeout after 60 s, gives an empty array, and callers treat empty
    // as failure.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return {};
    return ffmpeg.readAllStandardOutput();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An empty array counts as failure, so an ffmpeg run that produced nothing never leaves an
    // empty file.
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Two 1-second recordings joined end to end into one transport stream at `path`, whose
// timestamps start again in the middle: a file the import refuses.
bool makeJoinedRecordings(const QString& path)
{
    // The output "-" sends the stream to standard output, which runFfmpeg returns. Each of the two
    // runs produces a whole stream of its own, and joining two of them gives the timestamps that
    // start again partway through.
    const QStringList recording { "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-c:v", "libx264",
        "-preset", "ultrafast", "-f", "mpegts", "-" };
    const QByteArray first = runFfmpeg(recording);
    const QByteArray second = runFfmpeg(recording);
    return !first.isEmpty() && writeFile(path, first + second);
}

// A camera's MXF whose first 500 kB are lost, as on a card with bad blocks: a file the import
// names as one whose start cannot be read.
bool makeLostStart(const QString& path)
{
    QByteArray file = runFfmpeg({ "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-b:v", "4M", "-c:v",
        "mpeg2video", "-f", "mxf", "-" });
    // The first kLost bytes are overwritten, not removed, so the file keeps its length. Output of
    // 500000 bytes or less would leave nothing after them, so it counts as failure.
    constexpr qsizetype kLost = 500000;
    if (file.size() <= kLost)
        return false;
    file.replace(0, kLost, QByteArray(kLost, '\x5a'));
    return writeFile(path, file);
}

// Builds a tennis-style marker in the second set, after a 6-4 first set. `games1` and `games2` are
// the games of the second set, `point1` and `point2` are the current game, and team 1 serves.
Marker scoreMarker(double time, const QString& label, int games1, int games2, GamePoint point1, GamePoint point2)
{
    ScoreState score;
    score.sets = { { 6, 4, std::nullopt }, { games1, games2, std::nullopt }, { 0, 0, std::nullopt } };
    score.currentGame = { point1, point2 };
    score.servingTeam = 1;
    Marker marker;
    marker.id = QUuid::createUuid();
    marker.startTime = time;
    marker.score = score;
    marker.label = label;
    return marker;
}

// The editor over a frame of a real clip played by the real player: three markers, a trim
// range, the playhead past the second marker and the pointer over the scoreboard.
void shootEditor(QMainWindow& window, ContentView& content, Camera& camera, const QString& folder)
{
    const QString clip = QDir(folder).filePath(QStringLiteral("editor-clip.mp4"));
    // Without ffmpeg the editor picture is skipped, and the rest of the run carries on.
    if (!makeClip(clip)) {
        std::fprintf(stderr, "[screens] could not make a clip with ffmpeg; no editor picture\n");
        return;
    }
    AppState& state = *content.appState();
    MatchConfig config;
    config.team1.player1 = QStringLiteral("Halvecki");
    config.team2.player1 = QStringLiteral("Vordun");
    config.numberOfSets = 3;
    state.setSelectedTemplate(TemplateID::classic);
    state.setMatchConfig(config);
    state.setVideoURL(QUrl::fromLocalFile(clip));
    // Its length and size, as the import step would have read them.
    const auto read = VideoMetadata::evaluate(MediaProbe::probe(clip));
    if (const auto* metadata = std::get_if<VideoMetadata>(&read))
        VideoMetadataLoader::apply(state, *metadata);
    state.setMarkers({ scoreMarker(2.5, QStringLiteral("Marker 1"), 1, 0, GamePoint::fifteen, GamePoint::zero),
        scoreMarker(6.0, QStringLiteral("Marker 2"), 2, 1, GamePoint::forty, GamePoint::thirty),
        scoreMarker(13.0, QStringLiteral("Marker 3"), 3, 1, GamePoint::zero, GamePoint::zero) });
    state.setSelectedMarkerID(state.markers()[1].id);
    state.setTrimStart(1.5);
    state.setTrimEnd(17.0);
    // 7.4 s is between the second marker at 6 s and the third at 13 s, and inside the trim range
    // of 1.5 s to 17 s.
    state.setCurrentTime(7.4);
    state.setStep(WizardStep::editor);

    // Looked up after setStep, so it is the step view for the editor. If the cast fails, `editor`
    // is null, the wait below runs until its deadline, and the failure is reported.
    auto* editor = qobject_cast<EditorView*>(content.currentStepView());
    const QDeadlineTimer deadline(15000);
    // Waits up to 15 s for the player to show a frame and to pass 7 s, so that the picture shows
    // the frame near the 7.4 s set above.
    while (!deadline.hasExpired()
        && !(editor && editor->player() && !editor->player()->frame().isNull() && editor->player()->time() > 7))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!editor || !editor->player() || editor->player()->frame().isNull()) {
        std::fprintf(stderr, "[screens] the editor showed no frame\n");
        return;
    }
    ScoreboardOverlayView* overlay = editor->overlay();
    if (const auto layout = overlay->layout()) {
        const QPointF at = layout->board.center();
        // A synthetic move with no buttons at the board's centre puts the overlay into its hover
        // state for the picture.
        QMouseEvent hover(QEvent::MouseMove, at, overlay->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(overlay, &hover);
    }
    camera.shoot(window, QStringLiteral("editor"));
    // Returns to the first step so the later flows start from the sport picker.
    state.setStep(WizardStep::sportPicker);
    settle();
}

// An export engine for pictures: it reports 42% and then waits until it is told how to end.
class PictureEngine {
public:
    enum Ending { wait, succeed, fail };

    // The loop polls every 2 ms. m_ending is atomic so that end() can be called from a thread
    // other than the one running the loop.
    ExportJob::Engine engine()
    {
        return [this](const ExportRequest& request, ExportCancelToken& cancel,
                   const ExportManager::OnProgress& onProgress) -> QString {
            // Progress is reported once before waiting, so the sheet shows its running screen with
            // a partly filled bar.
            onProgress(0.42);
            for (;;) {
                // On success the engine reports completion and returns the requested output path
                // as if it had written it; no file is created.
                if (m_ending == succeed) {
                    onProgress(1.0);
                    return request.outputPath;
                }
                // The error carries a media cause, so the failed screen has a cause to show as
                // well as the message.
                if (m_ending == fail)
                    throw ExportError::exportFailed(QStringLiteral("Could not create AVAssetReader."), QString(),
                        MediaCause { L10nKey::fileEndsBeforeIndex, QString() });
                // Checked on every pass, so cancelling the sheet ends the engine within about 2
                // ms.
                if (cancel.cancelled())
                    throw ExportCancelled();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
    }
    void end(Ending ending) { m_ending = ending; }

private:
    std::atomic<Ending> m_ending { wait };
};

// The export sheet's four screens over the window: settings without and with a watermark,
// running, done and failed. Its files would go to a Downloads folder in `home`.
void shootExportSheet(QMainWindow& window, AppState& state, Dialogs& dialogs, Camera& camera, const QString& home)
{
    // HOME is pointed at the scratch folder so that the sheet's Downloads folder lies inside it;
    // the user's value is restored at the end.
    const QByteArray userHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    MatchConfig config;
    config.team1.player1 = QStringLiteral("Halvecki");
    config.team2.player1 = QStringLiteral("Vordun");
    state.setSelectedTemplate(TemplateID::classic);
    state.setMatchConfig(config);
    state.setVideoURL(QUrl::fromLocalFile(QDir(home).filePath(QStringLiteral("match.mp4"))));
    // A 754 s video trimmed from 12 s with no end, and no markers or watermark, for the first
    // settings picture.
    state.setVideoDuration(754);
    state.setTrimStart(12);
    state.setTrimEnd(std::nullopt);
    state.setMarkers({});
    state.setWatermarkURL(std::nullopt);

    PictureEngine engine;
    const auto waitUntil = [](const std::function<bool()>& condition) {
        const QDeadlineTimer deadline(5000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    {
        // The sheet lives in this block so that it is destroyed before HOME is restored.
        ExportSheetView sheet(state, dialogs, engine.engine(), &window);
        sheet.setWindowModality(Qt::WindowModal);
        sheet.show();
        camera.shoot(sheet, QStringLiteral("export-settings"));

        Marker marker;
        marker.id = QUuid::createUuid();
        marker.startTime = 30;
        marker.score = ScoringEngine::getInitialScore(config);
        // Three markers at 30 s with the initial score, plus a watermark in the top-right corner,
        // change what the settings screen shows in the second picture.
        state.setMarkers({ marker, marker, marker });
        state.setWatermarkURL(QUrl::fromLocalFile(QDir(home).filePath(QStringLiteral("club-logo.png"))));
        state.setWatermarkCorner(WatermarkCorner::topRight);
        camera.shoot(sheet, QStringLiteral("export-settings-watermark"));

        sheet.startExport();
        // Each wait gives up after 5 s, so a sheet that never reaches the expected phase is still
        // pictured as it stands.
        waitUntil([&] { return sheet.controller().model().progress() > 0; });
        camera.shoot(sheet, QStringLiteral("export-running"));
        engine.end(PictureEngine::succeed);
        waitUntil([&] { return sheet.controller().model().phase() == ExportSheetModel::Phase::done; });
        camera.shoot(sheet, QStringLiteral("export-done"));

        // The fail ending is set before the second start, so the new run throws right after
        // reporting 42%.
        sheet.controller().retry();
        engine.end(PictureEngine::fail);
        sheet.startExport();
        waitUntil([&] { return sheet.controller().model().phase() == ExportSheetModel::Phase::error; });
        camera.shoot(sheet, QStringLiteral("export-failed"));
        sheet.close();
    }
    qputenv("HOME", userHome);
}

} // namespace

static int runScreens(int argc, char* argv[])
{
    // Help is answered before any Qt setup, so it needs no application to exist.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: tallyvantage-screens OUTDIR\nSaves a PNG of every screen, sheet and dialog into OUTDIR.\n");
        return 0;
    }
    // Set unconditionally, unlike in the render tool, so no window ever opens on a real display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test mode moves QStandardPaths to test locations, so the run does not use the user's own
    // folders.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TallyvantageApp::configure(app);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tallyvantage-screens OUTDIR\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "[screens] cannot create %s\n", argv[1]);
        return 1;
    }
    // Settings and dialogs are installed before the window is built, so the app uses the in-memory
    // settings and the picture-taking dialogs from the start.
    Settings::install(std::make_shared<MemorySettings>());
    Camera camera(folder);
    auto dialogs = std::make_shared<PictureDialogs>(camera);
    Dialogs::install(dialogs);
    // Scratch space for the files the flows create; it is removed when runScreens returns.
    QTemporaryDir scratch;

    const std::unique_ptr<QMainWindow> window = TallyvantageApp::body();
    auto* content = qobject_cast<ContentView*>(window->centralWidget());
    AppState& state = *content->appState();
    // Panels and alerts are parented to the main window so that they appear over it.
    dialogs->window = window.get();
    window->show();
    settle();

    // First launch: the consent question over the sport step.
    if (QMessageBox* consent = content->crashConsentDialog()) {
        camera.shoot(*consent, QStringLiteral("crash-consent"));
        consent->reject();
    }

    // Steps 0 to 5 are set in turn; a step at or above kWizardStepCount gets the name
    // step-out-of-range, which gives the picture of the text shown for a step out of range.
    for (const qint64 step : { 0, 1, 2, 3, 4, 5 }) {
        state.setStep(step);
        camera.shoot(*window,
            step < kWizardStepCount ? QStringLiteral("step-%1").arg(step) : QStringLiteral("step-out-of-range"));
    }
    state.setStep(WizardStep::sportPicker);

    CommandBridge& bridge = CommandBridge::shared();
    // Help is shown in English and in French, and each sheet is pictured at the top and, when it
    // has a scroll area, at the bottom.
    for (const Language language : { Language::en, Language::fr }) {
        state.setLanguage(language);
        bridge.showHelp.run();
        if (QDialog* help = content->presentedSheet()) {
            camera.shoot(*help, QStringLiteral("help-%1").arg(rawValue(language)));
            if (auto* scroll = help->findChild<QScrollArea*>()) {
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                camera.shoot(*help, QStringLiteral("help-%1-end").arg(rawValue(language)));
            }
            help->close();
        }
    }
    state.setLanguage(Language::en);

    bridge.showPreferences.run();
    if (QDialog* preferences = content->presentedSheet()) {
        camera.shoot(*preferences, QStringLiteral("preferences"));
        preferences->close();
    }

    // The question before starting over.
    dialogs->confirm(
        { L10n::t(Language::en, L10nKey::resetDialogTitle), L10n::t(Language::en, L10nKey::resetDialogMessage),
            L10n::t(Language::en, L10nKey::resetConfirm), L10n::t(Language::en, L10nKey::cancel) });

    // The sample file, then a folder that does not exist.
    dialogs->answers = { scratch.filePath(QStringLiteral("tallyvantage_sample.csv")),
        scratch.filePath(QStringLiteral("missing/tallyvantage_sample.csv")) };
    // The two runs take the two queued answers in turn: first the scratch folder, then a folder
    // that does not exist.
    bridge.downloadSampleCSV.run();
    bridge.downloadSampleCSV.run();

    // A project whose logo and video are gone, saved and opened again; then a file that is
    // no project, and a save into a folder that does not exist.
    MatchConfig config;
    config.team1.player1 = QStringLiteral("Halvecki");
    config.team2.player1 = QStringLiteral("Vordun");
    config.logoURL = QUrl::fromLocalFile(scratch.filePath(QStringLiteral("gone-logo.png")));
    state.setSelectedTemplate(TemplateID::classic);
    state.setMatchConfig(config);
    state.setVideoURL(QUrl::fromLocalFile(scratch.filePath(QStringLiteral("gone-video.mp4"))));
    const QString projectPath = scratch.filePath(QStringLiteral("match.tvp"));
    const QString brokenPath = scratch.filePath(QStringLiteral("broken.tvp"));
    QFile broken(brokenPath);
    if (broken.open(QIODevice::WriteOnly))
        broken.write("not a project");
    broken.close();
    // Four answers for the four panels in order: save to match.tvp, open it again, open the broken
    // file, then save-as into a missing folder.
    dialogs->answers = { projectPath, projectPath, brokenPath, scratch.filePath(QStringLiteral("missing/match.tvp")) };
    bridge.saveProject.run();
    bridge.openProject.run();
    // The reopened project's logo and video do not exist, so this pictures the window as such a
    // project opens.
    camera.shoot(*window, QStringLiteral("opened-project-without-video"));
    bridge.openProject.run();
    bridge.saveProjectAs.run();

    shootSidebar(camera, *dialogs, SportID::tennis, QStringLiteral("tennis"));
    shootSidebar(camera, *dialogs, SportID::volleyball, QStringLiteral("volleyball"));
    // The wizard as a user sees it on the way: padel and a template chosen, a doubles
    // match with flags and a club logo, and a video loaded.
    state.reset();
    // The logo is drawn here and saved into scratch, so the configuration's logo URL points to a
    // real file.
    const QString logoPath = scratch.filePath(QStringLiteral("club-logo.png"));
    drawLogo().save(logoPath);
    const QString videoPath = scratch.filePath(QStringLiteral("Final Halvecki-Vordun vs Temaroz-Pirel.mp4"));
    QFile video(videoPath);
    if (video.open(QIODevice::WriteOnly))
        video.resize(52428800); // 50 MB, sparse
    video.close();
    MatchConfig doubles;
    doubles.sport = SportID::padel;
    doubles.format = MatchFormat::doubles;
    doubles.team1
        = { QStringLiteral("Halvecki"), QStringLiteral("Vordun"), QStringLiteral("FR"), QStringLiteral("ES") };
    doubles.team2 = { QStringLiteral("Temaroz"), QStringLiteral("Pirel"), QStringLiteral("AR"), QStringLiteral("IT") };
    doubles.numberOfSets = 3;
    doubles.logoURL = QUrl::fromLocalFile(logoPath);
    state.setSelectedSport(SportID::padel);
    state.setSelectedTemplate(TemplateID::broadcast);
    state.setMatchConfig(doubles);
    state.setVideoURL(QUrl::fromLocalFile(videoPath));
    // Length and size are set directly; the file at videoPath is never probed here.
    state.setVideoDuration(5430.4);
    state.setVideoWidth(1920);
    state.setVideoHeight(1080);
    const char* wizardSteps[] = { "sport-picker", "template-picker", "match-config", "video-import" };
    // `wizardSteps` is indexed by step, so it needs one name for each step before the editor, in
    // the same order.
    for (qint64 step = 0; step < qint64(WizardStep::editor); ++step) {
        state.setStep(step);
        camera.shoot(*window, QStringLiteral("wizard-%1").arg(QLatin1String(wizardSteps[step])));
    }
    // Videos the import refuses, with the reason in English and in German, the longer.
    const struct {
        const char* name;
        bool (*make)(const QString&);
        L10nKey reason;
        const char* shot;
    } refusals[] = {
        { "joined.ts", makeJoinedRecordings, L10nKey::recordingsJoined, "wizard-video-import-refused" },
        { "lost-start.mxf", makeLostStart, L10nKey::fileStartUnreadable, "wizard-video-import-lost-start" },
    };
    // A refusal whose file ffmpeg could not make is skipped and gets no picture.
    for (const auto& refusal : refusals) {
        const QString file = scratch.filePath(QLatin1String(refusal.name));
        if (!refusal.make(file))
            continue;
        for (const Language language : { Language::en, Language::de }) {
            state.setLanguage(language);
            dialogs->answers = { file };
            bridge.openVideo.run();
            const QString reason = L10n::t(language, refusal.reason);
            const QDeadlineTimer deadline(10000);
            // The import's reason is searched for in every visible label of the window, allowing
            // up to 10 s for it to appear.
            const auto shown = [&] {
                for (const QLabel* label : window->findChildren<QLabel*>())
                    if (label->isVisible() && label->text().contains(reason))
                        return true;
                return false;
            };
            while (!shown() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // Named by the refusal and the language, for example wizard-video-import-refused
            // followed by the language's raw value.
            camera.shoot(*window, QStringLiteral("%1-%2").arg(QLatin1String(refusal.shot), rawValue(language)));
        }
    }
    state.setLanguage(Language::en);
    // The editor comes before the export sheet; shootEditor puts the window back on the first step
    // when it finishes.
    shootEditor(*window, *content, camera, scratch.path());
    shootExportSheet(*window, state, *dialogs, camera, scratch.path());

    // The window is closed before returning, while the scratch folder and the installed dialogs
    // still exist.
    window->close();
    return 0;
}

int main(int argc, char* argv[])
{
    // Standard output carries the tool's result alone.
    Diagnostics::useStandardError();
    return runTool("tallyvantage-screens", [&] { return runScreens(argc, argv); });
}
