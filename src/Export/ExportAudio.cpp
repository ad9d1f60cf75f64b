#include "Export/ExportAudio.h"

#include "Export/ExportError.h"
#include "Platform/Diagnostics.h"
#include "Platform/Media/AudioMixer.h"
#include "Platform/Media/MediaDecoder.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/StreamClock.h"

#include <algorithm>
#include <optional>

struct ExportAudio::Track {
    int number = 0; // among the source's audio streams, from 1, as the user counts them
    int streamIndex = -1;
    size_t mixInput = 0;
    std::unique_ptr<MediaDecoder> decoder;
    std::optional<StreamClock> clock;
    bool lateStamps = false; // stamps that may be late, see stampOf()
    bool damaged = false; // the decoder refused a packet
    bool heard = false; // sound came out
    bool done = false;
};

namespace {

// Where a decoded frame starts on the program's timeline, as its timestamp tells; none without
// one. A timestamp is a tick of the stream's time base, rounded. DVD LPCM comes out of the
// program stream one PES packet at a time, with the time of the first audio frame that starts
// inside it (the header's pointer to that frame is dropped): the packet's own first samples may
// lie up to the whole packet before.
std::optional<AudioPlacer::Stamp> stampOf(const StreamClock& clock, bool lateStamps, const AVFrame* frame)
{
    const int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        return std::nullopt;
    return AudioPlacer::Stamp { clock.seconds(pts), av_q2d(clock.timeBase()),
        lateStamps ? double(frame->nb_samples) / frame->sample_rate : 0 };
}

[[noreturn]] void unreadable(int number, const QString& cause, const QString& file)
{
    throw ExportError::exportFailed(QStringLiteral("Audio track %1 cannot be read: %2").arg(number).arg(cause),
        file + QStringLiteral(": audio track %1: ").arg(number) + cause);
}

} // namespace

ExportAudio::ExportAudio(
    const MediaInput& input, const std::vector<AudioStreamInfo>& streams, const ExportSpan& span, Encode encode)
    : m_file(input.path())
    , m_span(span)
    , m_encode(std::move(encode))
    , m_frame(makeFrame())
    , m_mixed(makeFrame())
{
    const AVFormatContext* demuxer = input.context();
    for (size_t i = 0; i < streams.size(); ++i) {
        const AudioStreamInfo& info = streams[i];
        const AVStream* stream = demuxer->streams[info.streamIndex];
        Track track;
        track.number = int(i) + 1;
        track.streamIndex = info.streamIndex;
        track.mixInput = m_tracks.size();
        track.clock.emplace(input, info.streamIndex);
        track.lateStamps = stream->codecpar->codec_id == AV_CODEC_ID_PCM_DVD;
        if (!info.decodable)
            unreadable(track.number,
                QStringLiteral("no decoder for its codec (%1)")
                    .arg(QLatin1String(avcodec_get_name(stream->codecpar->codec_id))),
                m_file);
        try {
            track.decoder = std::make_unique<MediaDecoder>(stream);
        } catch (const MediaError& e) {
            unreadable(track.number, e.message(), m_file);
        }
        m_tracks.push_back(std::move(track));
    }
    if (!m_tracks.empty())
        m_mixer = std::make_unique<AudioMixer>(m_tracks.size(), span.start, span.end);
}

ExportAudio::~ExportAudio() = default;

void ExportAudio::read(const AVPacket* packet)
{
    for (Track& track : m_tracks) {
        if (track.streamIndex != packet->stream_index || track.done)
            continue;
        // A late stamp may belong to a frame a whole packet in: the packet's sound may begin before.
        const double early = track.lateStamps ? double(packet->duration) * av_q2d(track.clock->timeBase()) : 0;
        if (const std::optional<double> time = track.clock->decodeTime(packet);
            time && m_span.endsBefore(*time - early - readsPast(track))) {
            end(track);
            continue;
        }
        if (!track.decoder->send(packet)) {
            track.damaged = true;
            m_mixer->lose(track.mixInput);
            Diagnostics::print(QStringLiteral("[ExportManager] skipped a damaged audio packet"));
        }
        take(track);
    }
}

// Hands what the track's decoder has ready to the mix, then encodes what the mix has ready.
void ExportAudio::take(Track& track)
{
    AVFrame* frame = m_frame.get();
    while (track.decoder->receive(frame)) {
        track.heard = true;
        m_mixer->push(track.mixInput, frame, stampOf(*track.clock, track.lateStamps, frame));
        av_frame_unref(frame);
    }
    pump();
}

// Flushes the track's decoder into the mix and tells the mix that the track has ended.
void ExportAudio::end(Track& track)
{
    track.done = true;
    track.decoder->send(nullptr);
    take(track);
    m_mixer->end(track.mixInput);
    pump();
}

void ExportAudio::pump()
{
    AVFrame* mixed = m_mixed.get();
    while (m_mixer->pull(mixed)) {
        m_encode(mixed);
        av_frame_unref(mixed);
    }
}

bool ExportAudio::done() const
{
    return std::all_of(m_tracks.begin(), m_tracks.end(), [](const Track& t) { return t.done; });
}

double ExportAudio::readsPast(const Track& track) const
{
    return !track.done && m_mixer->holding(track.mixInput) ? AudioPlacer::kSettle : 0;
}

double ExportAudio::readsPast() const
{
    double furthest = 0;
    for (const Track& track : m_tracks)
        furthest = std::max(furthest, readsPast(track));
    return furthest;
}

double ExportAudio::readsFrom(std::optional<double> end) const
{
    const bool lateStamps = std::any_of(m_tracks.begin(), m_tracks.end(), [](const Track& t) { return t.lateStamps; });
    return lateStamps && end ? std::min(m_span.start, *end - AudioPlacer::kSettle) : m_span.start;
}

void ExportAudio::finish()
{
    for (Track& track : m_tracks)
        if (!track.done)
            end(track);
    for (const Track& track : m_tracks)
        if (track.damaged && !track.heard)
            unreadable(track.number, QStringLiteral("none of its packets could be decoded"), m_file);
    if (m_mixer)
        m_encode(nullptr);
}
