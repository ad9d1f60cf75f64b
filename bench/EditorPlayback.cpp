// Plays a clip in the editor as a user sees it: the real player in the real editor view,
// with the scoreboard over the picture and markers whose scores change while it plays.
// Prints the frames painted against those the clip holds in 10 s of playback, the main
// thread's longest stall, and how long exact seeks take to show the frame on screen at their
// target (median and worst; frames told by ffmpeg's own decode of the clip), then the line
// `player/dropped=D player/stall_ms=S player/seek_ms=M`.
// Usage: tallyvantage-bench-editor CLIP   (./run bench makes a 1080p30 clip with a
// keyframe each second and runs this on it)
#include "BenchEditor.h"
#include "ClipFrames.h"
#include "PlaybackBench.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Player/MpvPlayer.h"
#include "Steps/Step4_Editor/EditorView.h"
#include "Steps/Step4_Editor/VideoPlayerView.h"
#include "TallyvantageApp.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPlaySeconds = 10;
constexpr int kSeeks = 20;
constexpr QSize kWindow(1280, 800);

// Counts the distinct frames the editor's picture paints.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(Player& player)
        : m_player(player)
    {
    }
    // Counts from now on; the frame on screen already does not count.
    void start()
    {
        painted = 0;
        m_last = m_player.frame().cacheKey();
    }
    int painted = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QImage frame = m_player.frame();
            if (!frame.isNull() && frame.cacheKey() != m_last) {
                m_last = frame.cacheKey();
                ++painted;
            }
        }
        return false;
    }

private:
    Player& m_player;
    qint64 m_last = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TallyvantageApp::configure(app);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tallyvantage-bench-editor CLIP\n");
        return 2;
    }
    const QString clip = QString::fromLocal8Bit(argv[1]);
    MediaInfo info;
    try {
        info = MediaProbe::probe(clip);
    } catch (const MediaError& error) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], error.what());
        return 1;
    }
    if (!info.video || !info.duration || info.video->frameRate <= 0) {
        std::fprintf(stderr, "%s is no video of a known length and rate\n", argv[1]);
        return 1;
    }
    const auto frames
        = ClipFrames::decode(clip, info.video->colour, PlaybackBench::reach(kPlaySeconds, kSeeks, *info.duration));
    if (!frames) {
        std::fprintf(stderr, "ffmpeg cannot decode %s\n", argv[1]);
        return 1;
    }

    int status = 0;
    {
        BenchEditor shown(clip, info, kWindow);
        EditorView& editor = shown.view();
        AppState& state = shown.state();
        MpvPlayer* player = shown.player();
        PlaybackBench bench(*player, *frames);
        bench.setControls({ [&] {
                               if (!state.isPlaying())
                                   editor.controller().togglePlay();
                           },
            [&] {
                if (state.isPlaying())
                    editor.controller().togglePlay();
            },
            [&](double seconds) { editor.seekTo(seconds); } });
        if (!bench.open(clip) || !editor.videoView()) {
            std::fprintf(stderr, "the editor could not open %s\n", argv[1]);
            status = 1;
        } else {
            PaintCounter counter(*player);
            editor.videoView()->installEventFilter(&counter);
            counter.start();
            bench.play(kPlaySeconds);
            const int painted = counter.painted;
            const double stall = bench.longestStallMs();
            bench.seek(kSeeks);
            const int dropped = std::max(0, bench.framesExpected() - painted);
            std::printf("[bench] editor %dx%d, clip %dx%d at %.0f fps\n", kWindow.width(), kWindow.height(),
                info.video->orientedWidth(), info.video->orientedHeight(), info.video->frameRate);
            std::printf("  playback: %d frames painted of %d expected (%d handed over by the player)\n", painted,
                bench.framesExpected(), bench.framesShown());
            std::printf("  main thread while playing: longest stall %.1f ms; with seeking %.1f ms (busy at most "
                        "%.1f ms)\n",
                stall, bench.longestStallMs(), bench.longestBusyMs());
            std::printf("  exact seek to its frame: median %.1f ms, worst %.1f ms (%d seeks, %d never showed it)\n",
                bench.seekMedianMs(), bench.seekWorstMs(), int(bench.seekTimesMs().size()), bench.seeksMissed());
            std::printf(
                "player/dropped=%d player/stall_ms=%.1f player/seek_ms=%.1f\n", dropped, stall, bench.seekMedianMs());
        }
    }
    MpvPlayer::waitForTeardowns();
    return status;
}
