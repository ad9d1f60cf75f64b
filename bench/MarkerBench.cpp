// The editor at scale, in the real window (offscreen under ./run bench): opening projects,
// importing CSV files and adding markers with the "m" key on long marker lists, and
// selecting a marker with many sets. Each is timed on the main thread from the action until
// the window is idle: no event is left to deliver and no timer of the program is due (a
// zero-timer round trip through the event loop delivered nothing else), with any worker's
// result it waits for (the CSV read) applied.
// Prints one line per measure, then `markers/add_ms=A markers/open_ms=O markers/import_ms=I
// markers/sets_ms=S`: A the median of 20 presses at 1,000 markers, O and I at 10,000
// markers, S the median of 5 selections of a marker of 100 sets among 1,000. Each is also
// measured at the other size, to show how it grows.
// Usage: tallyvantage-bench-markers CLIP   (any short video: the projects refer to it)
#include "ContentView.h"
#include "Models/AppState.h"
#include "Models/ProjectFile.h"
#include "Platform/ScriptedDialogs.h"
#include "Platform/Settings.h"
#include "Steps/Step4_Editor/EditorView.h"
#include "TallyvantageApp.h"
#include "Utils/SettingsKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kPresses = 20;
// At ten thousand markers the presses only show how the cost grows.
constexpr int kGrowthPresses = 5;
constexpr int kSelections = 5;
constexpr int kManySets = 100;
constexpr double kSpacing = 3.0; // seconds between markers
constexpr qint64 kCeilingMs = 30 * 60 * 1000;

double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Counts the events delivered on the main thread to anything but itself; its own posted
// event marks one full turn of the event loop.
class IdleProbe final : public QObject {
public:
    IdleProbe() { qApp->installEventFilter(this); }
    ~IdleProbe() override { qApp->removeEventFilter(this); }

    // Turns the event loop until one turn delivers nothing but the probe's own event.
    void waitUntilIdle()
    {
        for (;;) {
            m_others = 0;
            QEventLoop loop;
            m_loop = &loop;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
            loop.exec();
            m_loop = nullptr;
            if (m_others == 0)
                return;
        }
    }

    // Turns the event loop until `done` holds, then until idle.
    void waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer since;
        since.start();
        while (!done()) {
            if (since.elapsed() > kCeilingMs) {
                std::fprintf(stderr, "gave up waiting\n");
                std::exit(1);
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        waitUntilIdle();
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User && m_loop) {
            // Timers that fell due meanwhile run in the same turn; zero-timers run after it.
            QTimer::singleShot(0, m_loop, &QEventLoop::quit);
            return true;
        }
        return QObject::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != this && watched != m_loop && !(event->type() == QEvent::Timer && watched->parent() == m_loop))
            ++m_others;
        return false;
    }

private:
    QEventLoop* m_loop = nullptr;
    int m_others = 0;
};

struct Timing {
    double wallMs;
    double cpuMs;
};

// The main thread's time for `action` until the window is idle again.
Timing timed(IdleProbe& probe, const std::function<void()>& action, const std::function<bool()>& done)
{
    QElapsedTimer wall;
    const double cpu = threadCpuMs();
    wall.start();
    action();
    probe.waitFor(done);
    return { double(wall.nsecsElapsed()) / 1e6, threadCpuMs() - cpu };
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A tennis score of three sets, varied by `i`; `setCount` sets for the one with many.
ScoreState scoreFor(int i, int setCount = 3)
{
    ScoreState score;
    for (int s = 0; s < setCount; ++s)
        score.sets.push_back({ (i + s) % 7, (i / 7 + s) % 7, std::nullopt });
    score.currentGame = { GamePoint(i % 4), GamePoint((i / 4) % 4) };
    score.servingTeam = 1 + i % 2;
    return score;
}

MatchConfig matchConfig()
{
    MatchConfig config;
    config.team1.player1 = QStringLiteral("Halvecki");
    config.team2.player1 = QStringLiteral("Vordun");
    config.numberOfSets = 3;
    return config;
}

// A project of `count` markers about the clip; the marker at `count / 2` has many sets.
QString writeProject(const QString& folder, int count, const QString& clip)
{
    AppState scratch;
    scratch.setSelectedSport(SportID::tennis);
    scratch.setSelectedTemplate(TemplateID::classic);
    scratch.setMatchConfig(matchConfig());
    scratch.setVideoURL(QUrl::fromLocalFile(clip));
    std::vector<Marker> markers;
    markers.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        markers.push_back({ QUuid::createUuid(), kSpacing * (i + 1), scoreFor(i, i == count / 2 ? kManySets : 3),
            QStringLiteral("Point %1").arg(i + 1) });
    scratch.setMarkers(std::move(markers));
    const QString path = folder + QStringLiteral("/markers%1.tvp").arg(count);
    ProjectFile(scratch).save(QUrl::fromLocalFile(path));
    return path;
}

QString writeCSV(const QString& folder, int count)
{
    QByteArray text = "startTime,label,servingTeam,game_team1,game_team2,set1_t1,set1_t2,set2_t1,set2_t2,set3_t1,"
                      "set3_t2\n";
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1,Imported %2,%3,15,30,%4,%5,%6,%7,0,0\n")
                    .arg(kSpacing * (i + 1) + 1)
                    .arg(i + 1)
                    .arg(1 + i % 2)
                    .arg(i % 7)
                    .arg((i / 7) % 7)
                    .arg((i + 3) % 7)
                    .arg((i / 3) % 7)
                    .toUtf8();
    const QString path = folder + QStringLiteral("/markers%1.csv").arg(count);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    return path;
}

QAction* menuAction(QMainWindow& window, const QString& text)
{
    for (QAction* top : window.menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* action : menu->actions())
                if (action->text() == text)
                    return action;
    std::fprintf(stderr, "no menu item %s\n", qPrintable(text));
    std::exit(1);
}

QAbstractButton* button(QWidget& root, const QString& name)
{
    for (QAbstractButton* b : root.findChildren<QAbstractButton*>())
        if (b->accessibleName() == name && b->isVisible())
            return b;
    std::fprintf(stderr, "no button %s\n", qPrintable(name));
    std::exit(1);
}

void report(const char* what, int markers, const Timing& t)
{
    std::printf("[markers] %-7s %6d markers: %9.1f ms (main thread cpu %9.1f ms)\n", what, markers, t.wallMs, t.cpuMs);
    std::fflush(stdout);
}

class Bench {
public:
    Bench(QMainWindow& window, ScriptedDialogs& dialogs, const QString& folder, const QString& clip)
        : m_window(window)
        , m_dialogs(dialogs)
        , m_folder(folder)
        , m_clip(clip)
        , m_state(*static_cast<ContentView*>(window.centralWidget())->appState())
    {
    }

    Timing open(int count)
    {
        const QString path = writeProject(m_folder, count, m_clip);
        m_probe.waitUntilIdle();
        m_dialogs.panelAnswers.push_back(path);
        const Timing t = timed(
            m_probe, [&] { menuAction(m_window, QStringLiteral("Open Project…"))->trigger(); },
            [&] { return m_state.markers().size() == size_t(count) && editor(); });
        report("open", count, t);
        return t;
    }

    Timing import(int count)
    {
        const QString path = writeCSV(m_folder, count);
        m_probe.waitUntilIdle();
        m_dialogs.panelAnswers.push_back(path);
        const Timing t = timed(
            m_probe, [&] { button(m_window, QStringLiteral("Import markers from CSV"))->click(); },
            [&] {
                return m_state.markers().size() == size_t(count)
                    && m_state.markers().front().label == QStringLiteral("Imported 1");
            });
        report("import", count, t);
        return t;
    }

    // Presses "m" with the playhead at points spread over the list, between markers.
    double add(int presses)
    {
        std::vector<double> times;
        std::vector<double> cpu;
        const size_t before = m_state.markers().size();
        for (int i = 0; i < presses; ++i) {
            m_state.setCurrentTime(kSpacing * double((before * size_t(i * 7 + 3)) / size_t(presses * 7)) + 1.5);
            m_probe.waitUntilIdle();
            const size_t expected = m_state.markers().size() + 1;
            QWidget* target = editor();
            const Timing t = timed(
                m_probe,
                [&] {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
                    QApplication::sendEvent(target, &press);
                    QApplication::sendEvent(target, &release);
                },
                [&] { return m_state.markers().size() == expected; });
            times.push_back(t.wallMs);
            cpu.push_back(t.cpuMs);
        }
        const double result = median(times);
        std::printf("[markers] add     %6zu markers: %9.1f ms median of %d (main thread cpu %.1f ms; worst %.1f ms)\n",
            before, result, presses, median(cpu), *std::max_element(times.begin(), times.end()));
        std::fflush(stdout);
        return result;
    }

    // Selects a marker of three sets, then, timed, the marker of many sets.
    double selectManySets()
    {
        const std::vector<Marker>& markers = m_state.markers();
        const auto many = std::find_if(
            markers.begin(), markers.end(), [](const Marker& m) { return sets(m.score).size() == kManySets; });
        if (many == markers.end()) {
            std::fprintf(stderr, "no marker of %d sets\n", kManySets);
            std::exit(1);
        }
        const QUuid manyID = many->id;
        const QUuid fewID = markers.front().id;
        std::vector<double> times;
        std::vector<double> cpu;
        for (int i = 0; i < kSelections; ++i) {
            m_state.setSelectedMarkerID(fewID);
            m_probe.waitUntilIdle();
            const Timing t = timed(
                m_probe, [&] { m_state.setSelectedMarkerID(manyID); }, [] { return true; });
            times.push_back(t.wallMs);
            cpu.push_back(t.cpuMs);
        }
        const double result = median(times);
        std::printf("[markers] select  %6zu markers: %9.1f ms median of %d, a marker of %d sets (main thread cpu "
                    "%.1f ms; worst %.1f ms)\n",
            markers.size(), result, kSelections, kManySets, median(cpu), *std::max_element(times.begin(), times.end()));
        std::fflush(stdout);
        return result;
    }

private:
    EditorView* editor() const { return m_window.findChild<EditorView*>(); }

    QMainWindow& m_window;
    ScriptedDialogs& m_dialogs;
    QString m_folder;
    QString m_clip;
    AppState& m_state;
    IdleProbe m_probe;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tallyvantage-bench-markers CLIP\n");
        return 2;
    }
    // The real settings store, in a scratch home: the session is saved as in use.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        setenv(name, qPrintable(home.path()), 1);

    QApplication app(argc, argv);
    TallyvantageApp::configure(app);
    Settings::shared()->setValue(SettingsKeys::crashConsentAsked, true);
    auto dialogs = std::make_shared<ScriptedDialogs>();
    Dialogs::install(dialogs);
    const QString clip = QString::fromLocal8Bit(argv[1]);

    const std::unique_ptr<QMainWindow> window = TallyvantageApp::body();
    window->show();
    Bench bench(*window, *dialogs, home.path(), clip);

    const double openFew = bench.open(1000).wallMs;
    const double add = bench.add(kPresses);
    const double manySets = bench.selectManySets();
    const double importFew = bench.import(1000).wallMs;
    const double open = bench.open(10000).wallMs;
    const double addMany = bench.add(kGrowthPresses);
    const double manySetsMany = bench.selectManySets();
    const double import = bench.import(10000).wallMs;
    for (const ScriptedDialogs::Alert& alert : dialogs->alerts)
        std::fprintf(stderr, "alert: %s: %s\n", qPrintable(alert.title), qPrintable(alert.message));
    std::printf("[markers] from 1,000 to 10,000 markers: add x%.1f, open x%.1f, import x%.1f, select x%.1f\n",
        addMany / add, open / openFew, import / importFew, manySetsMany / manySets);
    std::printf("markers/add_ms=%.1f markers/open_ms=%.0f markers/import_ms=%.0f markers/sets_ms=%.1f\n", add, open,
        import, manySets);
    return 0;
}
