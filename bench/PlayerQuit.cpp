// How long the application's end waits for the player's threads while a paused picture is
// being decoded: opens a clip in the editor's player, asks for the picture far into a
// keyframe interval (where the most is decoded for it), drops the player at once, as closing
// the window does, and times MpvPlayer::waitForTeardowns(), which the application's end
// calls; then how long until the process has no more threads than before the player came
// (libav's and libmpv's included): what the process's exit still waits for, a while, of the
// threads let go at the end. Prints each try and the median and worst. A developer check, run
// by hand, best on busy cores, for example beside four ffmpeg encodes, all on cores 0 and 1:
//   taskset -c 0,1 tallyvantage-bench-quit [--tries N] [--wait MS] [CLIP]
// Without CLIP, a 4K60 10-bit HEVC clip of 8 s with a keyframe every 2 s is made first with
// the ffmpeg CLI. --wait lets the decode run that long before the player is dropped.
#include "Platform/Player/MpvPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kTries = 9;
// The picture asked for: 1.9 s into the clip's first 2 s, the keyframe interval's 114th frame.
constexpr double kSeekTo = 1.9;
constexpr int kOpenTimeoutMs = 60'000;
constexpr int kGoneTimeoutMs = 60'000;

bool makeClip(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
        { "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=3840x2160:rate=60:duration=8", "-c:v", "libx265",
            "-preset", "ultrafast", "-x265-params", "log-level=error", "-g", "120", "-pix_fmt", "yuv420p10le", path });
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Runs the event loop until `done` or `timeoutMs`; whether `done`.
template <typename Done> bool waitUntil(Done done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick; // wakes the loop to look again
    tick.start(5);
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// The process's threads, as the system lists them.
int threads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

struct Quit {
    double joinedMs = -1; // waitForTeardowns()
    double goneMs = -1; // until the threads the player started have ended (-1: not in time)
};

// One try; none when the clip did not open.
std::optional<Quit> quitDuringADecode(const QString& clip, int waitMs)
{
    const int before = threads();
    auto player = std::make_unique<MpvPlayer>();
    bool loaded = false;
    bool shown = false;
    bool failed = false;
    QObject::connect(player.get(), &Player::loaded, [&loaded] { loaded = true; });
    QObject::connect(player.get(), &Player::frameReady, [&shown] { shown = true; });
    QObject::connect(player.get(), &Player::failed, [&failed] { failed = true; });
    player->setFrameSize(QSize(1280, 720));
    player->open(clip);
    if (!waitUntil([&] { return failed || (loaded && shown); }, kOpenTimeoutMs) || failed)
        return std::nullopt;
    player->seek(kSeekTo);
    if (waitMs > 0)
        waitUntil([] { return false; }, waitMs);
    player.reset();
    QElapsedTimer clock;
    clock.start();
    Quit quit;
    MpvPlayer::waitForTeardowns();
    quit.joinedMs = clock.nsecsElapsed() / 1e6;
    while (threads() > before && clock.elapsed() < kGoneTimeoutMs)
        QThread::msleep(1);
    if (threads() <= before)
        quit.goneMs = clock.nsecsElapsed() / 1e6;
    return quit;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t half = times.size() / 2;
    return times.size() % 2 ? times[half] : (times[half - 1] + times[half]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    int tries = kTries;
    int waitMs = 0;
    QString clip;
    const char* usage = "usage: tallyvantage-bench-quit [--tries N] [--wait MS] [CLIP]\n";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s"
                        "Opens CLIP (without one: a 4K60 10-bit HEVC clip made by ffmpeg) in the editor's player,\n"
                        "asks for the paused picture at %.1f s, drops the player (after MS ms, 0 by default) and\n"
                        "times the wait for its threads at the application's end; N tries (%d by default).\n",
                usage, kSeekTo, kTries);
            return 0;
        } else if ((std::strcmp(argv[i], "--tries") == 0 || std::strcmp(argv[i], "--wait") == 0) && i + 1 < argc) {
            (argv[i][2] == 't' ? tries : waitMs) = std::max(std::atoi(argv[i + 1]), argv[i][2] == 't' ? 1 : 0);
            ++i;
        } else if (argv[i][0] == '-' || !clip.isEmpty()) {
            std::fprintf(stderr, "%s", usage);
            return 2;
        } else {
            clip = QString::fromLocal8Bit(argv[i]);
        }
    }
    QTemporaryDir dir;
    if (clip.isEmpty()) {
        clip = dir.filePath(QStringLiteral("hevc4k60.mp4"));
        if (!makeClip(clip)) {
            std::fprintf(stderr, "could not make the clip with ffmpeg\n");
            return 1;
        }
    }
    std::vector<double> joined;
    std::vector<double> gone;
    for (int i = 0; i < tries; ++i) {
        const std::optional<Quit> quit = quitDuringADecode(clip, waitMs);
        if (!quit) {
            std::fprintf(stderr, "could not open %s\n", qPrintable(clip));
            return 1;
        }
        std::printf(
            "  try %d: joined in %.1f ms, every thread ended after %.1f ms\n", i + 1, quit->joinedMs, quit->goneMs);
        std::fflush(stdout);
        joined.push_back(quit->joinedMs);
        gone.push_back(quit->goneMs < 0 ? kGoneTimeoutMs : quit->goneMs);
    }
    std::printf("player/quit_median_ms=%.1f player/quit_worst_ms=%.1f player/threads_gone_median_ms=%.1f "
                "player/threads_gone_worst_ms=%.1f\n",
        median(joined), *std::max_element(joined.begin(), joined.end()), median(gone),
        *std::max_element(gone.begin(), gone.end()));
    return 0;
}
