// The editor's playback measured by hand, `./run bench-player` (--help tells the options).
// First what the editor's window shows (WindowCheck): the real editor on a phone's 2-minute
// HEVC clip, 1080p H.264 with a keyframe each 2 s, a camcorder's 1080i .mts and 4K HEVC,
// dragged, sought and keyed as a user does; then the player alone, rendering at 1280x720 as the
// editor's view would: the frames shown against those the clip holds in that span, the main
// thread's longest stall, the time exact seeks and jumps of +5 s take to show the frame on
// screen at their target (median and worst), and for a drag across the clip (some 80 moves in
// 1.2 s, forth and back) the distinct pictures shown while it moves and the time from its last
// move to the frame at its end, on 1080p30 H.264 clips with a keyframe each second and each two
// seconds, a camcorder's 1080i25 H.264 with B-frames and AC-3 5.1 in a BDAV stream, and a 4K60
// 10-bit HEVC clip with one keyframe each two seconds (not dragged); then one 1080p30 10-bit
// HEVC picture tagged BT.709 and, in a copy, HLG, played in turns: what showing HLG costs, as
// the line `player/sdr_dropped=S player/hlg_dropped=H`. Frames are told apart by ffmpeg's own
// decode of the clip. With --busy, other work shares the bench's cores all along (BusyLoad).
#include "BusyLoad.h"
#include "ClipFrames.h"
#include "PlaybackBench.h"
#include "WindowCheck.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Player/MpvPlayer.h"
#include "TallyvantageApp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace {

constexpr double kPlaySeconds = 10;
constexpr int kSeeks = 20;
// The 4K clip is played less and sought less: software decoding of 4K60 HEVC is slow.
constexpr double kPlaySeconds4K = 3;
constexpr int kSeeks4K = 10;
constexpr int kRounds = 3; // of the SDR and HLG clips, in turns
// Jumps as the arrow keys make them, from places spread over the clip.
constexpr int kJumps = 6;
constexpr double kJumpSeconds = 5;
// A drag across the clip as a pointer makes it: some 80 moves in 1.2 s, forth and back.
constexpr int kDragMoves = 80;
constexpr double kDragSeconds = 1.2;
constexpr double kDragFrom = 1.0;
constexpr double kDragTo = 9.0;
constexpr double kPlayAgainSeconds = 1.0;
const QSize kFrameSize(1280, 720);

bool ffmpeg(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList { "-v", "error", "-y" } + args);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Makes `file` in `dir` with ffmpeg `args` (the output last), unless it is there: a folder of
// clips serves later runs (each is written under another name first, so a run stopped midway
// leaves none half made).
bool make(const QDir& dir, const char* file, QStringList args)
{
    const QString path = dir.filePath(file);
    if (QFileInfo(path).size() > 0)
        return true;
    const QString partial = dir.filePath(QStringLiteral("making-") + file);
    std::fprintf(stderr, "[bench] making %s\n", file);
    return ffmpeg(args << partial) && QFile::rename(partial, path);
}

bool makeClips(const QDir& dir)
{
    const QString picture = QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=12");
    const auto h264 = [&](const char* gop, const char* file) {
        return make(dir, file,
            { "-f", "lavfi", "-i", picture, "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=12",
                "-ac", "2", "-c:a", "aac", "-c:v", "libx264", "-preset", "veryfast", "-g", gop, "-pix_fmt",
                "yuv420p" });
    };
    return h264("30", "clip1080.mp4")
        && h264("60", "gop2s1080.mp4")
        // A camcorder's: 1080i25 with B-frames and AC-3 5.1 in a BDAV transport stream.
        && make(dir, "camera1080i.mts",
            { "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=12", "-f", "lavfi", "-i",
                "sine=frequency=440:sample_rate=48000:duration=12", "-ac", "6", "-c:a", "ac3", "-c:v", "libx264",
                "-preset", "veryfast", "-flags", "+ilme+ildct", "-x264-params", "tff=1", "-bf", "2", "-g", "12",
                "-pix_fmt", "yuv420p", "-f", "mpegts", "-mpegts_m2ts_mode", "1" })
        && make(dir, "hevc4k60.mp4",
            { "-f", "lavfi", "-i", "testsrc2=size=3840x2160:rate=60:duration=8", "-c:v", "libx265", "-preset",
                "ultrafast", "-x265-params", "log-level=error", "-g", "120", "-pix_fmt", "yuv420p10le" })
        // As a phone records: 2 minutes of 1080p30 HEVC at a phone's rate, a keyframe each 2 s
        // and no B-frames, with AAC sound.
        && make(dir, "phone1080hevc.mp4",
            { "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=120", "-f", "lavfi", "-i",
                "sine=frequency=440:sample_rate=48000:duration=120", "-ac", "2", "-c:a", "aac", "-b:a", "128k", "-c:v",
                "libx265", "-preset", "ultrafast", "-b:v", "12M", "-x265-params",
                "log-level=error:keyint=60:min-keyint=60:scenecut=0:bframes=0", "-pix_fmt", "yuv420p", "-tag:v",
                "hvc1" })
        && make(dir, "hlg.mp4",
            { "-f", "lavfi", "-i", picture, "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                "log-level=error", "-g", "30", "-pix_fmt", "yuv420p10le", "-color_range", "tv", "-color_trc",
                "arib-std-b67", "-color_primaries", "bt2020", "-colorspace", "bt2020nc" })
        // The same pictures, only their tags changed.
        && make(dir, "sdr.mp4",
            { "-i", dir.filePath("hlg.mp4"), "-c", "copy", "-bsf:v",
                "hevc_metadata=colour_primaries=1:transfer_characteristics=1:matrix_coefficients=1" });
}

// A clip with ffmpeg's decode of its frames as far as the benchmark goes.
struct Clip {
    QString path;
    VideoStreamInfo video;
    ClipFrames frames;

    static std::optional<Clip> read(const QString& path, int seeks, double seconds = kPlaySeconds)
    {
        MediaInfo info;
        try {
            info = MediaProbe::probe(path);
        } catch (const MediaError& error) {
            std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), error.what());
            return std::nullopt;
        }
        if (!info.video || !info.duration) {
            std::fprintf(stderr, "%s is no video of a known length\n", qPrintable(path));
            return std::nullopt;
        }
        auto frames
            = ClipFrames::decode(path, info.video->colour, PlaybackBench::reach(seconds, seeks, *info.duration));
        if (!frames) {
            std::fprintf(stderr, "ffmpeg cannot decode %s\n", qPrintable(path));
            return std::nullopt;
        }
        return Clip { path, *info.video, std::move(*frames) };
    }
};

// Plays the clip from its start for `seconds`, then makes `seeks` seeks in it (and, with
// `scrubs`, the jumps and drags), and hands the figures to `report`; false when the player
// cannot open it.
bool run(const Clip& clip, bool log, double seconds, int seeks, bool scrubs,
    const std::function<void(const PlaybackBench&, const std::vector<std::pair<int, double>>&)>& report)
{
    MpvPlayer player;
    player.setFrameSize(kFrameSize);
    PlaybackBench bench(player, clip.frames);
    bench.setLog(log);
    if (!bench.open(clip.path)) {
        std::fprintf(stderr, "could not open %s\n", qPrintable(clip.path));
        return false;
    }
    bench.play(seconds);
    bench.seek(seeks);
    std::vector<std::pair<int, double>> drags; // pictures while dragging, ms from release to the frame
    if (seeks > 0)
        bench.jump(kJumps, kJumpSeconds);
    if (scrubs) {
        for (const auto& [from, to] : { std::pair { kDragFrom, kDragTo }, { kDragTo, kDragFrom } }) {
            bench.drag(from, to, kDragMoves, kDragSeconds);
            drags.emplace_back(bench.dragPictures(), bench.dragSettleMs());
        }
    }
    report(bench, drags);
    if (scrubs) {
        // Played again from where the drags left the paused picture: the player goes there
        // first, from wherever it stood.
        bench.play(kPlayAgainSeconds);
        std::printf("  play again from the drag's end: its first frame on %.1f ms after play\n"
                    "player/play_again_start_ms=%.1f\n",
            bench.playStartMs(), bench.playStartMs());
    }
    return true;
}

// Plays and seeks (and, with `scrubs`, jumps and drags); prints what was measured.
bool measure(const Clip& clip, bool log, double seconds = kPlaySeconds, int seeks = kSeeks, bool scrubs = true)
{
    return run(clip, log, seconds, seeks, scrubs, [&](const PlaybackBench& bench, const auto& drags) {
        std::printf("[bench] %s: %dx%d at %.3f fps, shown at %dx%d\n", qPrintable(clip.path), clip.video.displayWidth(),
            clip.video.displayHeight(), clip.video.frameRate, kFrameSize.width(), kFrameSize.height());
        std::printf("  playback: %d frames shown of %d expected, %d dropped\n", bench.framesShown(),
            bench.framesExpected(), bench.framesExpected() - bench.framesShown());
        std::printf("  main thread: longest stall %.1f ms (of which busy at most %.1f ms)\n", bench.longestStallMs(),
            bench.longestBusyMs());
        std::printf("  exact seek to its frame: median %.1f ms, worst %.1f ms (%d seeks, %d never showed it)\n",
            bench.seekMedianMs(), bench.seekWorstMs(), int(bench.seekTimesMs().size()), bench.seeksMissed());
        std::printf("player/seek_median_ms=%.1f player/seek_worst_ms=%.1f player/dropped=%d\n", bench.seekMedianMs(),
            bench.seekWorstMs(), bench.framesExpected() - bench.framesShown());
        const std::vector<double>& jumps = bench.jumpTimesMs();
        std::printf("  jump of %+.0f s to its frame: median %.1f ms, worst %.1f ms (%d jumps)\n", kJumpSeconds,
            PlaybackBench::median(jumps), PlaybackBench::worst(jumps), int(jumps.size()));
        for (size_t i = 0; i < drags.size(); ++i)
            std::printf("  drag %s (%.0f to %.0f s, %d moves in %.1f s): %d distinct pictures while it moved, the "
                        "frame at its end %.1f ms after release\n",
                i == 0 ? "forth" : "back", i == 0 ? kDragFrom : kDragTo, i == 0 ? kDragTo : kDragFrom, kDragMoves,
                kDragSeconds, drags[i].first, drags[i].second);
        std::printf("player/jump_median_ms=%.1f player/jump_worst_ms=%.1f", PlaybackBench::median(jumps),
            PlaybackBench::worst(jumps));
        for (size_t i = 0; i < drags.size(); ++i)
            std::printf(" player/drag_%s_pictures=%d player/drag_%s_settle_ms=%.1f", i == 0 ? "forth" : "back",
                drags[i].first, i == 0 ? "forth" : "back", drags[i].second);
        std::printf("\n");
    });
}

// Plays each clip from its start, in turns; adds up the frames shown and expected.
bool playInTurns(const Clip& sdr, const Clip& hlg, bool log)
{
    int shown[2] = {};
    int expected[2] = {};
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < 2; ++i) {
            const bool ran
                = run(i == 0 ? sdr : hlg, log, kPlaySeconds, 0, false, [&](const PlaybackBench& bench, const auto&) {
                      shown[i] += bench.framesShown();
                      expected[i] += bench.framesExpected();
                  });
            if (!ran)
                return false;
        }
    }
    std::printf("[bench] 1080p30 10-bit HEVC tagged BT.709, then HLG (tone-mapped), %d rounds of %.0f s each, shown at "
                "%dx%d\n",
        kRounds, kPlaySeconds, kFrameSize.width(), kFrameSize.height());
    std::printf("  SDR: %d frames shown of %d expected, %d dropped\n", shown[0], expected[0], expected[0] - shown[0]);
    std::printf("  HLG: %d frames shown of %d expected, %d dropped\n", shown[1], expected[1], expected[1] - shown[1]);
    std::printf("player/sdr_dropped=%d player/hlg_dropped=%d\n", expected[0] - shown[0], expected[1] - shown[1]);
    return true;
}

const char* const kUsage = "usage: tallyvantage-bench-player [--log] [--busy [--per-core N]] [--threads]\n"
                           "         [--window | --player] [--only NAME] [--clips DIR [--make-clips]] [CLIP]\n";

const char* const kHelp
    = "Measures the editor's playback on clips made with ffmpeg (or on CLIP: the player's measures\n"
      "alone), frames told by ffmpeg's own decode of each clip.\n"
      "The window's measures, in the real editor: the video view's painted pictures while the\n"
      "timeline's track is dragged with the mouse slowly forth and back (60 moves over 3 s): the\n"
      "distinct pictures, the longest frozen stretch, release to the exact frame, the window's\n"
      "repaints and event loop turns a second, the main thread's longest stall; exact seeks, the\n"
      "arrow keys' +-5 s and +5 s jumps through a clip, median and worst; the trim handle dragged;\n"
      "40 fast drags on 4K HEVC, after each release the time until the process falls idle, and\n"
      "its memory before and after. Clips: phone (2 min 1080p30 HEVC, 2 s GOP, AAC), h264\n"
      "(1080p30, 2 s GOP), camera (1080i25 .mts), uhd (4K60 10-bit HEVC).\n"
      "The player's own measures (at 1280x720, no window): frames shown of those expected while\n"
      "playing, main-thread stalls, time to each seek's and +5 s jump's frame, drags; then the\n"
      "same 10-bit HEVC picture as SDR and HLG in turns: what tone mapping costs.\n"
      "Each figure is printed for a person and as window/CLIP/MEASURE=VALUE or player/... tokens\n"
      "for scripts (bench/compare-player.sh compares two builds).\n"
      "  --window, --player  only the window's measures, only the player's\n"
      "  --only NAME         the window's measures on one clip (phone, h264, camera, uhd)\n"
      "  --busy              other work on the bench's own cores meanwhile: 4 libx264 encodes per\n"
      "                      core it may run on, pinned there, stopped at its end and on Ctrl+C\n"
      "  --per-core N        N encodes per core in place of 4\n"
      "  --threads           also the processor time of each thread, by name, while dragging\n"
      "  --clips DIR         makes the clips in DIR once and reuses them (else a temporary folder)\n"
      "  --make-clips        only makes them there\n"
      "  --log               every frame the player shows, and which of the clip's frames it is;\n"
      "                      of the window, every picture a seek or key paints\n";

bool measureWindow(const QDir& dir, const QString& only, const WindowCheck::Options& options)
{
    using WindowCheck::Kind;
    // The 4K clip first: its memory is measured, before the others' have been in use.
    const std::vector<std::tuple<QString, Kind, const char*>> clips {
        { "uhd", Kind::uhd, "hevc4k60.mp4" },
        { "phone", Kind::phone, "phone1080hevc.mp4" },
        { "h264", Kind::h264, "gop2s1080.mp4" },
        { "camera", Kind::camera, "camera1080i.mts" },
    };
    bool known = only.isEmpty();
    bool ok = true;
    // A clip that fails leaves the others measured.
    for (const auto& [name, kind, file] : clips) {
        if (!only.isEmpty() && only != name)
            continue;
        known = true;
        ok = WindowCheck::measure(name, kind, dir.filePath(file), options) && ok;
        MpvPlayer::waitForTeardowns();
    }
    if (!known)
        std::fprintf(stderr, "no clip is named %s\n", qPrintable(only));
    return known && ok;
}

bool measurePlayer(const QDir& dir, bool log, BusyLoad& load)
{
    load.hold(true);
    const auto clip = Clip::read(dir.filePath("clip1080.mp4"), kSeeks);
    const auto longGop = Clip::read(dir.filePath("gop2s1080.mp4"), kSeeks);
    const auto camera = Clip::read(dir.filePath("camera1080i.mts"), kSeeks);
    const auto uhd = Clip::read(dir.filePath("hevc4k60.mp4"), kSeeks4K, kPlaySeconds4K);
    const auto sdr = Clip::read(dir.filePath("sdr.mp4"), 0);
    const auto hlg = Clip::read(dir.filePath("hlg.mp4"), 0);
    load.hold(false);
    return clip && longGop && camera && uhd && sdr && hlg && measure(*clip, log) && measure(*longGop, log)
        && measure(*camera, log) && measure(*uhd, log, kPlaySeconds4K, kSeeks4K, false) && playInTurns(*sdr, *hlg, log);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TallyvantageApp::configure(app);
    bool log = false;
    bool busy = false;
    int perCore = BusyLoad::kPerCore;
    bool threads = false;
    bool window = true;
    bool player = true;
    bool clipsOnly = false;
    QString only;
    QString clips;
    QString given;
    for (int i = 1; i < argc; ++i) {
        const auto is = [&](const char* option) { return std::strcmp(argv[i], option) == 0; };
        const bool valued = is("--only") || is("--clips") || is("--per-core");
        if (valued && i + 1 == argc) {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        }
        if (is("--log")) {
            log = true;
        } else if (is("--busy")) {
            busy = true;
        } else if (is("--per-core")) {
            perCore = std::atoi(argv[++i]);
            if (perCore < 1) {
                std::fprintf(stderr, "%s", kUsage);
                return 2;
            }
        } else if (is("--threads")) {
            threads = true;
        } else if (is("--window")) {
            player = false;
        } else if (is("--player")) {
            window = false;
        } else if (is("--only")) {
            only = QString::fromLocal8Bit(argv[++i]);
            player = false;
        } else if (is("--make-clips")) {
            clipsOnly = true;
        } else if (is("--clips")) {
            clips = QString::fromLocal8Bit(argv[++i]);
        } else if (is("--help") || is("-h")) {
            std::printf("%s%s", kUsage, kHelp);
            return 0;
        } else if (argv[i][0] == '-' || !given.isEmpty()) {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        } else {
            given = QString::fromLocal8Bit(argv[i]);
        }
    }
    if ((!window && !player) || (!given.isEmpty() && !player) || (clipsOnly && clips.isEmpty())) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    QTemporaryDir temporary;
    const QDir dir(clips.isEmpty() ? temporary.path() : clips);
    if (!clips.isEmpty() && !QDir().mkpath(clips)) {
        std::fprintf(stderr, "cannot make the folder %s\n", qPrintable(clips));
        return 1;
    }
    if (given.isEmpty() && !makeClips(dir)) {
        std::fprintf(stderr, "could not make the clips with ffmpeg\n");
        return 1;
    }
    if (clipsOnly)
        return 0;
    BusyLoad load(busy ? perCore * BusyLoad::allowedCores() : 0);
    if (busy)
        std::printf(
            "[bench] busy: %d libx264 encodes on the bench's %d cores\n", load.count(), BusyLoad::allowedCores());
    bool ok = true;
    if (!given.isEmpty()) {
        load.hold(true);
        const auto clip = Clip::read(given, kSeeks);
        load.hold(false);
        ok = clip && measure(*clip, log);
    } else {
        if (window)
            ok = measureWindow(dir, only, { threads, log, &load });
        if (ok && player)
            ok = measurePlayer(dir, log, load);
    }
    MpvPlayer::waitForTeardowns();
    return ok ? 0 : 1;
}
