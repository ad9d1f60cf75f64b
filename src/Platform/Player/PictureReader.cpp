#include "Platform/Player/PictureReader.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/MediaTime.h"
#include "Platform/Media/SourceTimeline.h"
#include "Platform/Media/VideoReader.h"
#include "Platform/Media/YuvOverlay.h"
#include "Platform/Player/ToneMapper.h"

#include <cstring>
#include <limits>

namespace {

// How much of the frames last decoded is kept for the times next to them (those read ahead, a
// short drag back): some sixteen 1080p frames, two 10-bit 4K ones. The decoder's memory
// grows to hold what is kept, and memory touched for the first time is slow to come by.
constexpr size_t kDecodedBytes = 48u << 20;

} // namespace

std::unique_ptr<PictureReader> PictureReader::open(const QString& path, const Stopping& stopping)
{
    std::unique_ptr<MediaInput> input;
    try {
        input = std::make_unique<MediaInput>(path, stopping);
    } catch (const MediaError&) {
        if (stopping && stopping())
            return nullptr;
        throw;
    }
    // The import step has checked the file for joined recordings and found its length; a
    // join is refused here by the reading, where it comes.
    const MediaInfo info = MediaProbe::streams(*input);
    if (!info.video)
        throw MediaError(MediaError::Kind::cannotRead, QStringLiteral("The file has no picture."));
    auto reader
        = std::make_unique<VideoReader>(std::make_unique<SourceTimeline>(std::move(input)), info.video->streamIndex);
    return std::unique_ptr<PictureReader>(new PictureReader(std::move(reader), info));
}

PictureReader::PictureReader(std::unique_ptr<VideoReader> reader, const MediaInfo& info)
    : m_video(*info.video)
    , m_duration(info.duration)
    , m_reader(std::move(reader))
{
    if (m_video.colour.isHdr())
        m_toneMapper = std::make_unique<ToneMapper>(m_video.colour);
}

PictureReader::~PictureReader() = default;

std::optional<FrameTime> PictureReader::lastFrame(const Stopping& stopping)
{
    m_reading = false;
    return m_reader->frameAt(m_duration.value_or(std::numeric_limits<double>::max()), stopping);
}

std::optional<double> PictureReader::readPointFor(double seconds, const Stopping& stopping)
{
    m_reading = false;
    const std::optional<double> point = m_reader->readPoint(seconds, stopping);
    if (stopping && stopping())
        return std::nullopt;
    return point.value_or(0.0);
}

std::optional<PictureReader::Frame> PictureReader::frameAt(double seconds, const Stopping& stopping)
{
    if (const std::optional<size_t> decoded = decodedFrameAt(seconds))
        return keep(m_decoded[*decoded]);
    // On the way, the frames no other refers to are passed over, as a player's exact seek
    // drops them: a step back to one reads afresh.
    bool resumed = readsOnTo(seconds);
    if (resumed) {
        m_reader->passOver(seconds);
    } else if (!startAt(seconds, stopping)) {
        return std::nullopt;
    }
    while (const FrameSequence::Frame* frame = decodeNext(stopping)) {
        if (frame->time.endedBy(seconds))
            continue;
        // The frame on screen then was passed over before this lookup lowered the bound
        // (the decoder had taken it already): read afresh.
        if (resumed && !MediaTime::begunBy(frame->time.start, seconds)) {
            resumed = false;
            if (!startAt(seconds, stopping))
                return std::nullopt;
            continue;
        }
        return keep(*frame);
    }
    // Past the last frame: that one.
    if (m_ended && !m_decoded.empty())
        return keep(m_decoded.back());
    return std::nullopt;
}

std::optional<PictureReader::Frame> PictureReader::reached(double seconds) const
{
    if (m_decoded.empty() || !readsOnTo(seconds) || !m_decoded.back().time.endedBy(seconds))
        return std::nullopt;
    return keep(m_decoded.back());
}

bool PictureReader::readAhead(const Stopping& stopping)
{
    if (!m_reading || m_ended || m_decoded.empty()
        || m_decodedBytes + frameBytes(m_decoded.back().frame.get()) > kDecodedBytes)
        return false;
    return decodeNext(stopping) != nullptr;
}

// Reading on costs less than afresh where no keyframe lies on the way: reading afresh would
// start at it. Where the file lists no keyframes, a time near enough is read on to.
bool PictureReader::readsOnTo(double seconds) const
{
    if (!m_reading || m_ended)
        return false;
    const double reached = m_readTo.value_or(m_readFrom);
    if (!MediaTime::begunBy(reached, seconds))
        return false;
    if (const std::optional<double> keyframe = m_reader->timeline().listedKeyframe(m_video.streamIndex, seconds))
        return MediaTime::begunBy(*keyframe, reached);
    return seconds - reached <= kReach;
}

// Reads afresh from where decoding must start for `seconds`, passing over what lies before it.
bool PictureReader::startAt(double seconds, const Stopping& stopping)
{
    forget();
    if (!m_reader->startAt(seconds, stopping))
        return false;
    m_reader->passOver(seconds);
    m_reading = true;
    m_readTo.reset();
    m_readFrom = m_reader->readsFrom().value_or(0.0);
    m_fromFirstFrame = !m_reader->readsFrom();
    m_ended = false;
    return true;
}

void PictureReader::forget()
{
    m_decoded.clear();
    m_decodedBytes = 0;
    m_reading = false;
}

void PictureReader::dropOldest()
{
    m_decodedBytes -= frameBytes(m_decoded.front().frame.get());
    m_decoded.pop_front();
    m_fromFirstFrame = false;
}

// Among the frames decoded, the one on screen at `seconds`: the first not ended by then,
// known to be on screen only where it has begun by then or is the video's first.
std::optional<size_t> PictureReader::decodedFrameAt(double seconds) const
{
    for (size_t i = 0; i < m_decoded.size(); ++i) {
        const FrameTime& time = m_decoded[i].time;
        if (time.endedBy(seconds))
            continue;
        if (MediaTime::begunBy(time.start, seconds) || (i == 0 && m_fromFirstFrame))
            return i;
        return std::nullopt;
    }
    // Past every frame decoded: the video's last one, once reading has ended.
    return m_ended && !m_decoded.empty() ? std::optional(m_decoded.size() - 1) : std::nullopt;
}

// The next frame read, kept with those before it; null at the video's end or when stopping.
// Stopped, reading can go on from there.
const FrameSequence::Frame* PictureReader::decodeNext(const Stopping& stopping)
{
    std::optional<FrameSequence::Frame> frame = m_reader->next(stopping);
    if (!frame) {
        m_ended = !(stopping && stopping());
        return nullptr;
    }
    m_readTo = frame->time.start;
    m_decodedBytes += frameBytes(frame->frame.get());
    m_decoded.push_back(std::move(*frame));
    while (m_decoded.size() > 1 && m_decodedBytes > kDecodedBytes)
        dropOldest();
    return &m_decoded.back();
}

PictureReader::Frame PictureReader::keep(const FrameSequence::Frame& frame) const
{
    return { cloneFrame(frame.frame.get()), frame.time, m_readFrom };
}

QImage PictureReader::picture(const Frame& frame, const QSize& size, qreal devicePixelRatio)
{
    if (size.isEmpty())
        return {};
    if (!m_shaper || m_shaperSize != size) {
        VideoShaper::Geometry geometry;
        geometry.mirrored = m_video.mirrored;
        geometry.quarterTurns = m_video.quarterTurns;
        geometry.outputWidth = size.width();
        geometry.outputHeight = size.height();
        geometry.picture = QRect(QPoint(0, 0), size);
        // Format_RGB32's words (opaque), or what ToneMapper takes: the signal, 10 bits a
        // channel in a 32-bit word.
        geometry.format = m_toneMapper ? AV_PIX_FMT_GBRP10 : AV_PIX_FMT_RGB32;
        geometry.outputRange = AVCOL_RANGE_JPEG;
        geometry.matrix = YuvOverlay::effectiveMatrix(m_video.colour.matrix, m_video.width, m_video.height);
        geometry.threads = 0;
        m_shaper.emplace(geometry, m_reader->timeline().clock(m_video.streamIndex).timeBase());
        m_shaperSize = size;
    }
    m_shaper->send(frame.picture.get());
    const FramePtr shaped = m_shaper->receive();
    if (!shaped)
        throw MediaError(MediaError::Kind::cannotRead, QStringLiteral("The picture could not be scaled."));
    QImage& image = m_images.take(size);
    if (image.isNull())
        throw std::bad_alloc();
    if (m_toneMapper) {
        for (int y = 0; y < size.height(); ++y) {
            const auto row = [&](int plane) {
                return reinterpret_cast<const quint16*>(shaped->data[plane] + qsizetype(y) * shaped->linesize[plane]);
            };
            const quint16* g = row(0);
            const quint16* b = row(1);
            const quint16* r = row(2);
            auto* out = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                out[x] = quint32(r[x]) << 20 | quint32(g[x]) << 10 | b[x];
        }
    } else {
        const size_t row = size_t(size.width()) * 4;
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(image.scanLine(y), shaped->data[0] + qsizetype(y) * shaped->linesize[0], row);
    }
    if (m_toneMapper)
        m_toneMapper->map(image);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}
