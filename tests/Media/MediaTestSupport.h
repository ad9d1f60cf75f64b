#pragma once

// Fixture clips made at test time with the ffmpeg CLI, and independent checks of outputs
// with ffprobe and by decoding frames and samples with the CLI.

#include "Platform/Media/LibavPtr.h"
#include "Tools/ToolProcess.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator's count; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

namespace MediaTestSupport {

// Runs a command line tool that must succeed and returns its standard output.
inline QByteArray runTool(const QString& program, const QStringList& args)
{
    const ToolRun run = ToolRun::of(program, args);
    EXPECT_EQ(run.status, 0) << program.toStdString() << " " << args.join(' ').toStdString() << "\n"
                             << run.err.toStdString();
    return run.out;
}

// Runs `ffmpeg -v error -y ARGS... -threads 1 OUT` and returns OUT. Encoders on one thread
// write the same bytes on every machine; with more, some (mpeg4, libx264) write what the
// core count decides, and the tests that overwrite a fixture's bytes would hit other data.
inline QString makeClip(const QString& out, const QStringList& args)
{
    runTool(QStringLiteral("ffmpeg"), QStringList { "-v", "error", "-y" } + args + QStringList { "-threads", "1", out });
    return out;
}

// The common fixture: testsrc2 picture with a sine tone.
inline QString makeTestClip(const QString& out, const QString& size = QStringLiteral("320x240"), double seconds = 1,
    int rate = 25, bool audio = true)
{
    QStringList args { "-f", "lavfi", "-i",
        QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(rate).arg(seconds) };
    if (audio)
        args += { "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
            "-ac", "2", "-c:a", "aac" };
    args += { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p" };
    return makeClip(out, args);
}

// A clip of `seconds` with a tone, in a container cameras write beside MP4, chosen by the
// name's suffix: raw DV ("dv": PAL, 720 x 576 as all DV is, 4:3 pixels, interlaced bottom
// field first), an MPEG program stream ("mpg", or "vob" and "mod" as DVD camcorders name
// theirs) or MXF ("mxf"); or FLV ("flv"), a container the media layer does not open.
inline QString makeCameraClip(const QString& out, double seconds = 1)
{
    const QString suffix = out.section(QLatin1Char('.'), -1);
    const QString size = suffix == QLatin1String("dv") ? QStringLiteral("720x576") : QStringLiteral("320x240");
    QStringList args { "-f", "lavfi", "-i",
        QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size).arg(seconds), "-f", "lavfi", "-i",
        QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds), "-ac", "2" };
    if (suffix == QLatin1String("dv"))
        args += { "-c:v", "dvvideo", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le" };
    else if (suffix == QLatin1String("mxf"))
        args += { "-c:v", "mpeg2video", "-c:a", "pcm_s16le" };
    else if (suffix == QLatin1String("flv"))
        args += { "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac" };
    else // a program stream, as DVD camcorders write it whatever its name
        args += { "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob" };
    return makeClip(out, args);
}

// A recording as camcorders write MPEG: `seconds` of picture and sound at 25 frames a
// second, its times moved by `offset` seconds, in an MPEG-TS with B-frames or, for a name
// ending in ".mpg", in a program stream. The TS muxer starts 1.4 s after a non-zero offset.
inline QString makeRecording(const QString& out, double offset = 0, double seconds = 1)
{
    QStringList args { "-f", "lavfi", "-i", QStringLiteral("testsrc2=size=160x120:rate=25:duration=%1").arg(seconds),
        "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
        "-output_ts_offset", QString::number(offset, 'f', 3) };
    if (out.endsWith(QLatin1String(".mpg")))
        args += { "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob" };
    else
        args += { "-c:v", "libx264", "-preset", "ultrafast", "-bf", "2", "-c:a", "aac", "-f", "mpegts" };
    return makeClip(out, args);
}

// The files `parts` joined end to end into `out`, byte after byte, as `cat a.ts b.ts > ab.ts`
// joins camcorder clips.
inline QString joinFiles(const QString& out, const QStringList& parts)
{
    QFile joined(out);
    EXPECT_TRUE(joined.open(QIODevice::WriteOnly)) << out.toStdString();
    for (const QString& part : parts) {
        QFile in(part);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << part.toStdString();
        joined.write(in.readAll());
    }
    return out;
}

// Gives each 188-byte packet of the MPEG-TS at `path` to `rewrite`, which changes it in place
// and answers whether it counts, then writes the file back. Returns how many counted (0 where
// the file could not be read or written).
constexpr qsizetype kTsPacket = 188;
inline int rewriteTsPackets(const QString& path, const std::function<bool(unsigned char* packet)>& rewrite)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    QByteArray bytes = file.readAll();
    int rewritten = 0;
    for (qsizetype at = 0; at + kTsPacket <= bytes.size(); at += kTsPacket)
        rewritten += rewrite(reinterpret_cast<unsigned char*>(bytes.data() + at));
    file.seek(0);
    return file.write(bytes) == bytes.size() ? rewritten : 0;
}

// Rewrites the MPEG-TS at `path` as some muxers write video: every video PES header that
// carries a decode time apart from its showing time keeps the showing time alone, the decode
// time's five bytes left as the header's stuffing. Returns how many headers were rewritten.
inline int dropDecodeTimes(const QString& path)
{
    return rewriteTsPackets(path, [](unsigned char* packet) {
        const int control = (packet[3] >> 4) & 3; // adaptation field, payload
        if (packet[0] != 0x47 || !(packet[1] & 0x40) || !(control & 1))
            return false; // not where a PES packet starts
        const int payload = 4 + ((control & 2) ? 1 + packet[4] : 0);
        unsigned char* pes = packet + payload;
        // A video stream's (ids 0xE0 to 0xEF) with both times: flags 11 in its 8th byte.
        if (payload + 19 > kTsPacket || pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || (pes[3] & 0xF0) != 0xE0
            || (pes[7] & 0xC0) != 0xC0)
            return false;
        pes[7] = (pes[7] & 0x3F) | 0x80;
        pes[9] = (pes[9] & 0x0F) | 0x20; // the prefix of a showing time that comes alone
        std::memset(pes + 14, 0xFF, 5);
        return true;
    });
}

// Whether the video packets of the MPEG-TS or program stream at `path` carry their showing
// times alone (libav, reading their headers as they are, gives each as its decode time too),
// while some are shown before one decoded earlier (B-frames).
inline bool showsOutOfOrderWithoutDecodeTimes(const QString& path)
{
    const QByteArray out = runTool(QStringLiteral("ffprobe"),
        { "-v", "error", "-fflags", "+nofillin+noparse", "-select_streams", "v:0", "-show_entries", "packet=pts,dts",
            "-of", "csv=p=0", path });
    bool reordered = false;
    qint64 latest = std::numeric_limits<qint64>::min();
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() < 2 || fields[0] == "N/A")
            continue;
        if (fields[0] != fields[1])
            return false;
        reordered = reordered || fields[0].toLongLong() < latest;
        latest = std::max(latest, fields[0].toLongLong());
    }
    return reordered;
}

// The bytes the heap holds in live allocations, all threads together; under AddressSanitizer
// its own count, without the freed memory it holds back to catch late uses.
inline size_t liveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The most that `work` adds to the live heap while it runs, looked at every millisecond.
inline size_t heapRiseOf(const std::function<void()>& work)
{
    const size_t before = liveHeapBytes();
    std::atomic<size_t> peak { before };
    std::atomic<bool> done { false };
    std::thread watch([&] {
        while (!done) {
            peak = std::max(peak.load(), liveHeapBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    try {
        work();
    } catch (...) {
        done = true;
        watch.join();
        throw;
    }
    done = true;
    watch.join();
    return peak > before ? peak - before : 0;
}

// Writes a display matrix into an MP4's first track header ("tkhd"): a stored pixel (x, y)
// is shown at (a x + c y, b x + d y). The ffmpeg 5.1 CLI has no option for a mirrored
// matrix, so the test sets the header's bytes itself. False when there is no track header.
inline bool setDisplayMatrix(const QString& path, int a, int b, int c, int d)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype box = bytes.indexOf("tkhd") - 4; // the box starts with its size
    if (box < 0)
        return false;
    // After the size, type, version and flags: times, track id and duration (4 or 8 bytes
    // each by version), 8 reserved, layer, group, volume, 2 reserved.
    const bool version1 = bytes[box + 8] == 1;
    const qsizetype matrix = box + 12 + (version1 ? 32 : 20) + 16;
    const auto put = [&](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (24 - 8 * i)) & 0xff);
    };
    const quint32 fixed[9]
        = { quint32(a * 65536), quint32(b * 65536), 0, quint32(c * 65536), quint32(d * 65536), 0, 0, 0, 0x40000000 };
    for (int i = 0; i < 9; ++i)
        put(matrix + 4 * i, fixed[i]);
    file.seek(0);
    return file.write(bytes) == bytes.size();
}

// A clip whose frames are stored out of showing order (B-frames) and start at uneven times:
// 30 a second, every fourth one 12 ms late. Each frame has a colour of its own (red and blue
// follow the frame number), and there is a keyframe each second.
inline QString makeUnevenClip(const QString& out, double seconds)
{
    return makeClip(out,
        { "-f", "lavfi", "-i",
            QStringLiteral("nullsrc=size=320x240:rate=30:duration=%1,format=rgb24,"
                           "geq=r='mod(N*16\\,256)':g='X*255/W':b='mod(N*5\\,256)',settb=1/90000,"
                           "setpts='N/30/TB+if(eq(mod(N\\,4)\\,1)\\,0.012/TB\\,0)'")
                .arg(seconds),
            "-fps_mode", "passthrough", "-c:v", "libx264", "-preset", "medium", "-bf", "3", "-g", "30", "-pix_fmt",
            "yuv420p" });
}

// A video packet as ffprobe reads it, its times in seconds from the file's start; a packet
// without a showing time (AVI) shows at its decode time.
struct VideoPacket {
    double shown = 0;
    double decoded = 0;
    bool keyframe = false;
    double duration = 0; // 0 when the file does not say
};

// The container's start time on the file's own clock, from which times are measured.
inline double startTime(const QString& path)
{
    return runTool(
        QStringLiteral("ffprobe"), { "-v", "error", "-show_entries", "format=start_time", "-of", "csv=p=0", path })
        .trimmed()
        .split(',')
        .front()
        .toDouble();
}

// The first video stream's packets, in the file's order.
inline std::vector<VideoPacket> videoPackets(const QString& path)
{
    const double origin = startTime(path);
    const QByteArray out = runTool(QStringLiteral("ffprobe"),
        { "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time,dts_time,duration_time,flags",
            "-of", "csv=p=0", path });
    std::vector<VideoPacket> packets;
    for (const QByteArray& line : out.split('\n')) {
        // Fields in the order asked for; MPEG-TS adds one of its program after them.
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() < 4)
            continue;
        bool hasPts = false;
        const double pts = fields[0].toDouble(&hasPts);
        const double dts = fields[1].toDouble();
        packets.push_back(
            { (hasPts ? pts : dts) - origin, dts - origin, fields[3].contains('K'), fields[2].toDouble() });
    }
    return packets;
}

// When each video frame starts, in showing order, in seconds from the file's start, as
// ffprobe reads the packets.
inline std::vector<double> frameTimes(const QString& path)
{
    std::vector<double> times;
    for (const VideoPacket& packet : videoPackets(path))
        times.push_back(packet.shown);
    std::sort(times.begin(), times.end());
    return times;
}

// A video frame as ffmpeg decodes it: when it starts, in seconds from the file's start (the
// decoder's time, also for a frame whose packet had none), and whether it is a keyframe.
struct DecodedFrame {
    double start = 0;
    bool keyframe = false;
};

// The video frames that ffmpeg decodes, in showing order: of a damaged file, those that
// decode.
inline std::vector<DecodedFrame> decodedFrames(const QString& path)
{
    const ToolRun run = ToolRun::of(QStringLiteral("ffmpeg"),
        { "-copyts", "-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-vf", "showinfo", "-f", "null", "-" });
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const double origin = startTime(path);
    std::vector<DecodedFrame> frames;
    for (const QByteArray& line : run.err.split('\n')) {
        const qsizetype at = line.indexOf(" pts_time:");
        if (line.contains("Parsed_showinfo") && at >= 0)
            frames.push_back({ line.mid(at + 10).split(' ').front().toDouble() - origin, line.contains(" iskey:1 ") });
    }
    return frames;
}

// When each video frame that ffmpeg decodes starts, in showing order, in seconds from the
// file's start: of a damaged file, the frames that decode.
inline std::vector<double> decodedFrameTimes(const QString& path)
{
    std::vector<double> times;
    for (const DecodedFrame& frame : decodedFrames(path))
        times.push_back(frame.start);
    return times;
}

// A clip whose every frame shows its number in `size`: ten bars across the picture, black
// for 0 and white for 1, the lowest bit on the left. `encode` says how it is stored.
inline QString makeNumberedClip(
    const QString& out, double seconds, int rate, const QStringList& encode, const QString& size = "160x96")
{
    return makeClip(out,
        QStringList { "-f", "lavfi", "-i",
            QStringLiteral("nullsrc=size=%1:rate=%2:duration=%3,"
                           "geq=lum='if(mod(floor(N/pow(2,floor(X*10/W))),2),235,16)':cb=128:cr=128")
                .arg(size)
                .arg(rate)
                .arg(seconds) }
            + encode);
}

// A recording as DVD camcorders and broadcasts carry MPEG-2: `seconds` of picture and sound at
// 25 frames a second, two B-frames between anchors, its times moved by `offset` seconds. In a
// program stream for a name ending in ".vob": packets of 2 kB, each headed by the times of the
// first frame that starts in it, so that frames smaller than a packet carry none. Else in an
// MPEG-TS, of 192-byte packets for ".m2ts". Encoded on one thread: where packets start
// depends on the frames' sizes.
inline QString makeMpeg2Recording(const QString& out, double offset, double seconds)
{
    QStringList args { "-f", "lavfi", "-i", QStringLiteral("testsrc2=size=320x240:rate=25:duration=%1").arg(seconds),
        "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
        "-output_ts_offset", QString::number(offset, 'f', 3), "-c:v", "mpeg2video", "-g", "12", "-bf", "2", "-threads",
        "1", "-c:a", "mp2" };
    if (out.endsWith(QLatin1String(".vob")))
        args += { "-f", "vob" };
    else
        args += { "-f", "mpegts", "-mpegts_m2ts_mode", out.endsWith(QLatin1String(".m2ts")) ? "1" : "0" };
    return makeClip(out, args);
}

// A makeNumberedClip() of `seconds` at `rate` frames a second, in an MPEG-TS with
// `bFrames` B-frames between anchors, whose video packets carry their showing times alone
// (dropDecodeTimes()).
inline QString makeShowingTimesAloneClip(const QString& out, double seconds, int rate, int bFrames)
{
    const QString clip = makeNumberedClip(out, seconds, rate,
        { "-c:v", "libx264", "-preset", "ultrafast", "-bf", QString::number(bFrames), "-threads", "1", "-f", "mpegts" },
        "320x240");
    EXPECT_GT(dropDecodeTimes(clip), 0) << out.toStdString();
    EXPECT_TRUE(showsOutOfOrderWithoutDecodeTimes(clip)) << out.toStdString();
    return clip;
}

// The number a frame of makeNumberedClip() shows, read across its middle; -1 where a bar
// is neither black nor white.
inline int frameNumber(const QImage& frame)
{
    if (frame.width() < 10 || frame.height() < 1)
        return -1;
    int number = 0;
    for (int bit = 0; bit < 10; ++bit) {
        const int grey = qGray(frame.pixel(int((bit + 0.5) * frame.width() / 10), frame.height() / 2));
        if (grey > 160)
            number |= 1 << bit;
        else if (grey >= 96)
            return -1;
    }
    return number;
}

// The number a decoded frame of makeNumberedClip() shows, read off its luma across the
// middle; -1 where a bar is neither black nor white.
inline int frameNumber(const AVFrame* frame)
{
    const uint8_t* row = frame->data[0] + ptrdiff_t(frame->height / 2) * frame->linesize[0];
    int number = 0;
    for (int bit = 0; bit < 10; ++bit) {
        const int luma = row[int((bit + 0.5) * frame->width / 10)];
        if (luma > 160)
            number |= 1 << bit;
        else if (luma >= 96)
            return -1;
    }
    return number;
}

inline QJsonObject ffprobe(const QString& path)
{
    const QByteArray out = runTool(
        QStringLiteral("ffprobe"), { "-v", "error", "-print_format", "json", "-show_streams", "-show_format", path });
    return QJsonDocument::fromJson(out).object();
}

inline std::vector<QJsonObject> streamsOfType(const QJsonObject& probe, const QString& type)
{
    std::vector<QJsonObject> out;
    for (const auto& s : probe[QStringLiteral("streams")].toArray())
        if (s.toObject()[QStringLiteral("codec_type")].toString() == type)
            out.push_back(s.toObject());
    return out;
}

// Every video frame as RGB at `width` x `height`, once each and in showing order, decoded by
// the CLI (which applies any display matrix). Given a YCbCr `matrix` (as the scale filter
// names it), converted with it, exactly rounded and with chroma interpolated to each pixel,
// in place of the CLI's own choice (BT.601 for untagged frames of any size).
inline std::vector<QImage> decodeFrames(const QString& path, int width, int height, const QString& matrix = {})
{
    QStringList args { "-v", "error", "-i", path, "-map", "0:v:0", "-fps_mode", "passthrough" };
    if (matrix.isEmpty())
        args += { "-s", QStringLiteral("%1x%2").arg(width).arg(height) };
    else
        args += { "-vf",
            QStringLiteral("scale=w=%1:h=%2:in_color_matrix=%3:out_range=pc:flags=bicubic+accurate_rnd+full_chroma_int")
                .arg(width)
                .arg(height)
                .arg(matrix) };
    const QByteArray raw
        = runTool(QStringLiteral("ffmpeg"), args + QStringList { "-f", "rawvideo", "-pix_fmt", "rgb24", "-" });
    const qsizetype frameBytes = qsizetype(width) * height * 3;
    std::vector<QImage> frames;
    for (qsizetype at = 0; frameBytes > 0 && at + frameBytes <= raw.size(); at += frameBytes) {
        QImage image(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), raw.constData() + at + qsizetype(y) * width * 3, size_t(width) * 3);
        frames.push_back(image);
    }
    return frames;
}

// A video frame's luma (the first's, or that of frame number `frame`) as a fraction of the
// range from black to white (limited range), read from the samples themselves: no
// conversion to RGB, whatever the transfer.
inline std::vector<double> decodeLuma(const QString& path, int width, int height, int frame = 0)
{
    const QByteArray raw = runTool(QStringLiteral("ffmpeg"),
        { "-v", "error", "-i", path, "-map", "0:v:0", "-vf", QStringLiteral("select=eq(n\\,%1)").arg(frame),
            "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p10le", "-" });
    std::vector<double> luma;
    if (raw.size() < qsizetype(width) * height * 2)
        return luma;
    const auto* samples = reinterpret_cast<const uint16_t*>(raw.constData());
    luma.reserve(size_t(width) * height);
    for (int i = 0; i < width * height; ++i)
        luma.push_back((samples[i] - 64) / 876.0);
    return luma;
}

// How far two pictures lie apart: the mean difference per colour channel (0 to 255) over
// a grid of probes, the second picture scaled to the first's size where they differ.
inline double pictureDifference(const QImage& a, const QImage& b)
{
    const QImage p = a.convertToFormat(QImage::Format_RGB888);
    QImage q = b.convertToFormat(QImage::Format_RGB888);
    if (q.size() != p.size())
        q = q.scaled(p.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    int count = 0;
    for (int y = p.height() / 10; y < p.height(); y += std::max(1, p.height() / 5)) {
        for (int x = p.width() / 16; x < p.width(); x += std::max(1, p.width() / 8)) {
            const QRgb u = p.pixel(x, y);
            const QRgb v = q.pixel(x, y);
            sum += std::abs(qRed(u) - qRed(v)) + std::abs(qGreen(u) - qGreen(v)) + std::abs(qBlue(u) - qBlue(v));
            count += 3;
        }
    }
    return count ? sum / count : 0;
}

constexpr int kDecodedAudioRate = 44100;

// The first audio stream as interleaved float stereo at kDecodedAudioRate, through `filters`
// when there are some.
inline std::vector<float> decodeAudio(const QString& path, const QString& filters = {})
{
    QStringList args { "-v", "error", "-i", path, "-map", "0:a:0" };
    if (!filters.isEmpty())
        args += { "-af", filters };
    const QByteArray raw = runTool(QStringLiteral("ffmpeg"),
        args + QStringList { "-f", "f32le", "-ac", "2", "-ar", QString::number(kDecodedAudioRate), "-" });
    std::vector<float> samples(size_t(raw.size()) / sizeof(float));
    std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
    return samples;
}

// A sine read from decoded audio: where a sine of its frequency that starts at phase 0 would
// have started to give what was read, in samples and fractions of one, and its amplitude.
struct ToneFit {
    double start = 0;
    double amplitude = 0;
};

// Fits a sine of `frequency` to the left channel of `samples` (decodeAudio()'s) over whole
// periods from sample `from`: its phase tells where it started to a small part of a sample,
// whatever a codec did to its first cycles. The phase repeats every period: of the starts it
// allows, the one nearest `near`.
inline ToneFit fitTone(const std::vector<float>& samples, size_t from, int periods, double frequency, double near)
{
    const double period = kDecodedAudioRate / frequency;
    const double omega = 2 * std::numbers::pi / period;
    const size_t end = std::min(samples.size() / 2, from + size_t(std::lround(periods * period)));
    // A sin(w (k - k0)) = A cos(w k0) sin(w k) - A sin(w k0) cos(w k)
    double s = 0, c = 0;
    for (size_t k = from; k < end; ++k) {
        s += samples[2 * k] * std::sin(omega * double(k));
        c += samples[2 * k] * std::cos(omega * double(k));
    }
    const double n = double(end > from ? end - from : 1);
    const double phase = std::atan2(-c, s) / omega;
    return { phase + std::round((near - phase) / period) * period, 2 * std::hypot(s, c) / n };
}

// Where each burst of a sine of `frequency` in `samples` (decodeAudio()'s) starts, in samples
// from the first, each burst found where the left channel first passes `threshold` and at
// least `apart` samples after the last one found.
inline std::vector<double> toneBursts(
    const std::vector<float>& samples, double frequency, float threshold, size_t apart)
{
    std::vector<double> starts;
    const size_t period = size_t(std::ceil(kDecodedAudioRate / frequency));
    for (size_t k = 0; k < samples.size() / 2; ++k) {
        if (std::abs(samples[2 * k]) <= threshold)
            continue;
        // From the next period on, clear of the attack; the sine starts a few samples before
        // it first passes the threshold.
        starts.push_back(fitTone(samples, k + period, 10, frequency, double(k)).start);
        k += apart;
    }
    return starts;
}

// Overwrites each packet of the stream `stream` names ("a:0", "v:0") whose number (in file
// order, from 0) `damage` picks with a pattern the decoder refuses. Returns how many were
// damaged.
inline int damagePackets(const QString& path, const QString& stream, const std::function<bool(int)>& damage)
{
    const QByteArray out = runTool(QStringLiteral("ffprobe"),
        { "-v", "error", "-select_streams", stream, "-show_entries", "packet=pos,size", "-of", "json", path });
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    QByteArray bytes = file.readAll();
    int damaged = 0;
    const QJsonArray packets = QJsonDocument::fromJson(out).object()[QStringLiteral("packets")].toArray();
    for (int i = 0; i < packets.size(); ++i) {
        const QJsonObject p = packets[i].toObject();
        const qsizetype pos = p[QStringLiteral("pos")].toString().toLongLong();
        const qsizetype size = p[QStringLiteral("size")].toString().toLongLong();
        if (!damage(i) || pos <= 0 || pos + size > bytes.size())
            continue;
        for (qsizetype k = 0; k < size; ++k)
            bytes[pos + k] = char(k % 2 ? 0x00 : 0xA5);
        ++damaged;
    }
    file.seek(0);
    file.write(bytes);
    return damaged;
}

// Overwrites `bytes` bytes from the middle of the file with `fill`, as a bad block on a
// camera card does. False when the file cannot be rewritten.
inline bool damageMiddle(const QString& path, qsizetype bytes, char fill)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray content = file.readAll();
    if (content.size() < 2 * bytes)
        return false;
    content.replace(content.size() / 2, bytes, QByteArray(bytes, fill));
    file.seek(0);
    return file.write(content) == content.size();
}

// Damages an MXF's index so that the frame shown as number `frame` (from 0) loses its time:
// its entry's temporal offset, which leads from the frame's place in showing order to where it
// is stored, points past the file's end in every index table segment. libav then gives the
// packet stored there no showing time. Returns how many entries were damaged.
inline int loseMxfTimestamp(const QString& path, int frame)
{
    static const QByteArray segmentKey = QByteArray::fromHex("060e2b34025301010d01020101100100");
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    QByteArray bytes = file.readAll();
    const auto byte = [&](qsizetype at) { return at < bytes.size() ? quint8(bytes[at]) : 0u; };
    const auto number = [&](qsizetype at, int size) {
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | byte(at + i);
        return qsizetype(value);
    };
    int damaged = 0;
    for (qsizetype key = bytes.indexOf(segmentKey); key >= 0; key = bytes.indexOf(segmentKey, key + 1)) {
        // A KLV: the key, a BER length, then local sets of a 2-byte tag and a 2-byte length.
        qsizetype at = key + 16;
        qsizetype length = byte(at);
        if (length & 0x80) {
            length = number(at + 1, int(length & 0x7f));
            at += byte(at) & 0x7f;
        }
        const qsizetype end = std::min(bytes.size(), ++at + length);
        for (; at + 4 <= end; at += 4 + number(at + 2, 2)) {
            if (number(at, 2) != 0x3f0a) // the index entry array: a count, an entry's size, entries
                continue;
            const qsizetype count = number(at + 4, 4), size = number(at + 8, 4);
            if (frame < count) {
                bytes[at + 12 + frame * size] = char(0x7f);
                ++damaged;
            }
        }
    }
    file.seek(0);
    return file.write(bytes) == bytes.size() ? damaged : 0;
}

// `bytes` bytes of noise, the same on every run.
inline QByteArray noise(qsizetype bytes)
{
    QByteArray noise(bytes, 0);
    uint32_t state = 12345;
    for (char& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return noise;
}

// Overwrites the file's first `bytes` bytes with noise, as a camera card whose first blocks
// are lost. False when the file is not longer than that or cannot be rewritten.
inline bool damageStart(const QString& path, qsizetype bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() <= bytes)
        return false;
    return file.write(noise(bytes)) == bytes;
}

// Drops the file's first `bytes` bytes, as a recording picked up partway through (a
// broadcast capture started mid-stream): a multiple of 188 keeps a transport stream's packets
// whole. False when the file is not longer than that or cannot be rewritten.
inline bool dropStart(const QString& path, qsizetype bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() <= bytes)
        return false;
    const QByteArray rest = file.readAll().mid(bytes);
    return file.resize(0) && file.write(rest) == rest.size();
}

// Empties the PID `pid` of the transport stream at `path`, as a recorder does that lists a
// video it never sends: of its packets, those that carry the program's clock keep the clock
// alone, every other one becomes a null packet. The program still lists the stream. Returns
// how many packets kept the clock.
inline int emptyPid(const QString& path, int pid)
{
    return rewriteTsPackets(path, [pid](unsigned char* p) {
        if (p[0] != 0x47 || (((p[1] & 0x1f) << 8) | p[2]) != pid)
            return false;
        const bool adaptation = p[3] & 0x20;
        const bool clock = adaptation && p[4] > 0 && (p[5] & 0x10);
        if (clock) {
            // An adaptation field alone, filling the packet: its flags, the clock, stuffing.
            p[1] &= 0xbf; // no payload starts here
            p[3] = (p[3] & 0xcf) | 0x20;
            p[4] = kTsPacket - 5;
            p[5] = 0x10;
            std::memset(p + 12, 0xff, kTsPacket - 12);
        } else {
            p[1] = 0x1f;
            p[2] = 0xff; // the null PID
            p[3] = 0x10;
            std::memset(p + 4, 0xff, kTsPacket - 4);
        }
        return clock;
    });
}

} // namespace MediaTestSupport
