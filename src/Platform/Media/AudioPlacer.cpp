#include "Platform/Media/AudioPlacer.h"

#include "Platform/Media/MediaError.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Silence comes out in frames of at most this many samples: a stream that begins an hour late
// is not one frame of an hour.
constexpr int64_t kSilenceFrame = 8192;

// `frame` takes `source`'s format and `samples` samples of buffer.
void shapeLike(AVFrame* frame, const AVFrame* source, int samples)
{
    frame->format = source->format;
    frame->sample_rate = source->sample_rate;
    MediaError::check(av_channel_layout_copy(&frame->ch_layout, &source->ch_layout));
    frame->nb_samples = samples;
    MediaError::check(av_frame_get_buffer(frame, 0));
}

} // namespace

AudioPlacer::AudioPlacer(double start, double end)
    : m_start(start)
    , m_end(end)
    , m_placedEnd(start)
{
}

void AudioPlacer::push(const AVFrame* frame, const std::optional<Stamp>& stamp)
{
    if (frame->nb_samples <= 0 || frame->sample_rate <= 0)
        return;
    if (stamp && !fits(frame, *stamp)) {
        place();
        startRun();
    }
    if (stamp) {
        m_earliest = std::max(m_earliest, stamp->time - stamp->slack - stamp->lateBy - m_runLength);
        m_latest = std::min(m_latest, stamp->time + stamp->slack - m_runLength);
        if (m_earliest > m_latest) // apart by less than the give fits() allows
            m_earliest = m_latest = (m_earliest + m_latest) / 2;
        // A late stamp is never early: the earliest start any stamp gives is the nearest.
        const double at = stamp->time - m_runLength;
        m_stamped = m_stamped ? std::min(*m_stamped, at) : at;
        m_lateStamps = m_lateStamps || stamp->lateBy > 0;
    }
    m_runLength += double(frame->nb_samples) / frame->sample_rate;
    FramePtr held = cloneFrame(frame);
    if (m_placed) {
        queue(std::move(held));
        return;
    }
    m_held.push_back(std::move(held));
    const bool pinned = m_stamped && (!m_lateStamps || m_latest - m_earliest <= kPinned);
    if (pinned || m_runLength >= (m_lateStamps ? kSettle : kAwaitTime))
        place();
}

void AudioPlacer::lose()
{
    place();
    startRun();
}

void AudioPlacer::finish()
{
    place();
}

// Whether the frame can follow on from the run: where its stamp allows the run to start meets
// where the run's other stamps allow it, give or take a sample.
bool AudioPlacer::fits(const AVFrame* frame, const Stamp& stamp) const
{
    const double give = 1.0 / frame->sample_rate;
    return stamp.time - stamp.slack - stamp.lateBy - m_runLength - give <= m_latest
        && stamp.time + stamp.slack - m_runLength + give >= m_earliest;
}

void AudioPlacer::startRun()
{
    m_earliest = -std::numeric_limits<double>::infinity();
    m_latest = std::numeric_limits<double>::infinity();
    m_stamped.reset();
    m_lateStamps = false;
    m_runLength = 0;
    m_placed = false;
}

// Puts the run where its stamps say, or right after the sound so far when none of its frames
// had one, and queues what it holds.
void AudioPlacer::place()
{
    if (m_placed || m_held.empty())
        return;
    m_placed = true;
    const double at = m_stamped ? std::clamp(*m_stamped, m_earliest, m_latest) : m_placedEnd;
    m_gap = std::max(0.0, at - m_placedEnd);
    m_overlap = std::max(0.0, m_placedEnd - at);
    while (!m_held.empty()) {
        queue(std::move(m_held.front()));
        m_held.pop_front();
    }
}

void AudioPlacer::queue(FramePtr frame)
{
    const int rate = frame->sample_rate;
    Piece piece;
    piece.pts = std::llround((m_placedEnd - m_start) * rate);
    // Samples that still fit before the span's end.
    const auto room = [&] { return std::max<int64_t>(0, std::llround((m_end - m_placedEnd) * rate)); };
    if (m_gap > 0) {
        piece.silence = std::min<int64_t>(std::llround(m_gap * rate), room());
        m_placedEnd += double(piece.silence) / rate;
        m_gap = 0;
    }
    if (m_overlap > 0) {
        const int64_t drop = std::llround(m_overlap * rate);
        if (drop >= frame->nb_samples) {
            m_overlap -= double(frame->nb_samples) / rate;
            return;
        }
        piece.skip = int(drop);
        m_overlap = 0;
    }
    piece.keep = int(std::min<int64_t>(frame->nb_samples - piece.skip, room()));
    m_placedEnd += double(piece.keep) / rate;
    if (piece.silence == 0 && piece.keep == 0)
        return;
    piece.frame = std::move(frame);
    m_ready.push_back(std::move(piece));
}

bool AudioPlacer::pull(AVFrame* frame)
{
    if (m_ready.empty())
        return false;
    Piece& piece = m_ready.front();
    const AVFrame* source = piece.frame.get();
    const int channels = source->ch_layout.nb_channels;
    const auto format = AVSampleFormat(source->format);
    if (piece.silence > 0) {
        const int samples = int(std::min(piece.silence, kSilenceFrame));
        shapeLike(frame, source, samples);
        av_samples_set_silence(frame->extended_data, 0, samples, channels, format);
        frame->pts = piece.pts;
        piece.pts += samples;
        piece.silence -= samples;
        if (piece.silence == 0 && piece.keep == 0)
            m_ready.pop_front();
        return true;
    }
    if (piece.skip == 0 && piece.keep == source->nb_samples) {
        MediaError::check(av_frame_ref(frame, source));
    } else {
        shapeLike(frame, source, piece.keep);
        av_samples_copy(frame->extended_data, source->extended_data, 0, piece.skip, piece.keep, channels, format);
    }
    frame->pts = piece.pts;
    m_ready.pop_front();
    return true;
}
