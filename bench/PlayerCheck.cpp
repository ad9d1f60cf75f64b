// Plays a 1080p30 clip with a keyframe each second through the editor's player, rendering
// at 1280x720 as the editor's view would, and prints the frames shown against those
// expected, the main thread's longest stall and the time exact seeks take to show their
// frame. A developer check, run by hand: tallyvantage-bench-player [CLIP]
// Without CLIP, the clip is made with the ffmpeg CLI in a temporary folder.
#include "PlaybackBench.h"

#include "Platform/Player/MpvPlayer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>

namespace {

constexpr double kFrameRate = 30;
constexpr double kPlaySeconds = 10;
constexpr int kSeeks = 20;

bool makeClip(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=12", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=48000:duration=12", "-ac", "2", "-c:a", "aac", "-c:v", "libx264", "-preset",
            "veryfast", "-g", "30", "-pix_fmt", "yuv420p", path });
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir dir;
    QString clip = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("clip1080.mp4"));
    if (argc <= 1 && !makeClip(clip)) {
        std::fprintf(stderr, "could not make the clip with ffmpeg\n");
        return 1;
    }
    int status = 0;
    {
        MpvPlayer player;
        player.setFrameSize(QSize(1280, 720));
        PlaybackBench bench(player);
        if (!bench.open(clip)) {
            std::fprintf(stderr, "could not open %s\n", qPrintable(clip));
            status = 1;
        } else {
            bench.play(kPlaySeconds, kFrameRate);
            bench.seek(kSeeks);
            std::printf("playback: %d frames shown of %d expected\n", bench.framesShown(), bench.framesExpected());
            std::printf("main thread: longest stall %.1f ms (of which busy at most %.1f ms)\n", bench.longestStallMs(),
                bench.longestBusyMs());
            std::printf("exact seek to frame: median %.1f ms, worst %.1f ms (%d seeks)\n", bench.seekMedianMs(),
                bench.seekWorstMs(), int(bench.seekTimesMs().size()));
        }
    }
    MpvPlayer::waitForTeardowns();
    return status;
}
