#include "ClipFrames.h"

#include "Platform/Media/MediaTime.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 90;
// Pictures count as alike when they differ from a shown one by no more than this much beyond
// the closest (scaling differs a little between the player and ffmpeg).
constexpr double kAlikeRatio = 1.25;
constexpr double kAlikeMargin = 1;

} // namespace

std::optional<ClipFrames> ClipFrames::decode(const QString& clip, const VideoColour& colour, double seconds)
{
    QString filters = QStringLiteral("scale=%1:%2:flags=area").arg(kWidth).arg(kHeight);
    if (colour.isHdr())
        filters += QStringLiteral(",zscale=t=linear:npl=203,format=gbrpf32le,zscale=p=bt709,tonemap=mobius:desat=0:"
                                  "peak=%1,zscale=t=bt709,format=gbrp")
                       .arg(colour.transfer == AVCOL_TRC_SMPTE2084 ? 10000.0 / 203 : 1000.0 / 203);
    // showinfo tells each frame's time, in the order the frames come out: the file's own
    // (-copyts), measured here from the container's start as the player measures it. (The
    // CLI would otherwise measure from the video's first frame, which may start later.)
    filters += QStringLiteral(",showinfo");
    QProcess ffprobe;
    ffprobe.start(
        QStringLiteral("ffprobe"), { "-v", "error", "-show_entries", "format=start_time", "-of", "csv=p=0", clip });
    if (!ffprobe.waitForFinished(-1) || ffprobe.exitStatus() != QProcess::NormalExit || ffprobe.exitCode() != 0)
        return std::nullopt;
    const double start = ffprobe.readAllStandardOutput().trimmed().toDouble(); // 0 when the file gives none
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-nostats", "-v", "info", "-copyts", "-t", QString::number(seconds, 'f', 6), "-i", clip,
            "-map", "0:v:0", "-fps_mode", "passthrough", "-vf", filters, "-f", "rawvideo", "-pix_fmt", "rgb24", "-" });
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return std::nullopt;
    const QByteArray pictures = ffmpeg.readAllStandardOutput();
    const QString log = QString::fromUtf8(ffmpeg.readAllStandardError());

    ClipFrames frames;
    static const QRegularExpression frameLine(
        QStringLiteral("showinfo.*\\sn:\\s*\\d+\\s+pts:\\s*-?\\d+\\s+pts_time:(\\S+)"));
    for (auto match = frameLine.globalMatch(log); match.hasNext();)
        frames.m_starts.push_back(match.next().captured(1).toDouble() - start);
    const qsizetype bytes = qsizetype(kWidth) * kHeight * 3;
    if (frames.m_starts.empty() || pictures.size() != bytes * qsizetype(frames.m_starts.size()))
        return std::nullopt;
    for (size_t i = 0; i < frames.m_starts.size(); ++i) {
        QImage picture(kWidth, kHeight, QImage::Format_RGB888);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(picture.scanLine(y), pictures.constData() + qsizetype(i) * bytes + qsizetype(y) * kWidth * 3,
                size_t(kWidth) * 3);
        frames.m_pictures.push_back(picture);
    }
    return frames;
}

QImage ClipFrames::reduce(const QImage& frame)
{
    return frame.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

int ClipFrames::frameAt(double seconds) const
{
    // The last frame begun by then, as the player takes it: the sum that made 1.04 may fall a
    // hair short of the frame starting there.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), seconds,
        [](double time, double start) { return !MediaTime::begunBy(start, time); });
    return std::max(0, int(after - m_starts.begin()) - 1);
}

int ClipFrames::nearest(const QImage& reduced, const std::vector<int>& candidates, int likely) const
{
    std::vector<std::pair<int, double>> distances;
    for (const int index : candidates)
        if (index >= 0 && index < count())
            distances.emplace_back(index, difference(reduced, m_pictures[size_t(index)]));
    if (distances.empty())
        return -1;
    double best = distances.front().second;
    for (const auto& [index, d] : distances)
        best = std::min(best, d);
    int chosen = -1;
    for (const auto& [index, d] : distances)
        if (d <= best * kAlikeRatio + kAlikeMargin
            && (chosen < 0 || std::abs(index - likely) < std::abs(chosen - likely)))
            chosen = index;
    return chosen;
}

double ClipFrames::difference(const QImage& reduced, const QImage& picture)
{
    // Squared: what moves between frames differs a lot in a few places, where scaling differs
    // a little everywhere.
    long sum = 0;
    for (int y = 0; y < kHeight; ++y) {
        const uchar* a = reduced.constScanLine(y);
        const uchar* b = picture.constScanLine(y);
        for (int x = 0; x < kWidth * 3; ++x) {
            const int difference = int(a[x]) - int(b[x]);
            sum += difference * difference;
        }
    }
    return double(sum) / (kWidth * kHeight * 3);
}
