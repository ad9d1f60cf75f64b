#pragma once

#include "Export/ExportSpan.h"
#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/MediaInfo.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AudioMixer;
class MediaDecoder;
class MediaInput;

// The audio of one export: the audio streams that play with the video (MediaInfo::audio)
// decoded, placed on the span by their timestamps, mixed into one stereo track and handed to
// the encoder, on the thread that reads the input. A stream's format may be unknown until its
// first packet is decoded (an MPEG-TS whose sound starts late) and may change within the
// stream (recordings joined into one).
class ExportAudio {
public:
    // Takes each mixed frame; nullptr once the mix has ended, to flush the encoder.
    using Encode = std::function<void(const AVFrame*)>;

    // Throws ExportError naming a stream that has no decoder or whose decoder cannot open.
    ExportAudio(
        const MediaInput& input, const std::vector<AudioStreamInfo>& streams, const ExportSpan& span, Encode encode);
    ~ExportAudio();

    bool empty() const { return m_tracks.empty(); }
    // Decodes and mixes a packet of one of the audio streams (others are ignored); the first
    // one past the span's end ends its stream instead, unless the stream reads on (readsPast()).
    // Throws MediaError on a read failure.
    void read(const AVPacket* packet);
    // Whether every stream has passed the span's end.
    bool done() const;
    // How far past the span's end a stream may still read: while its last frames wait for the
    // stamps that tell where they lie (DVD LPCM, AudioPlacer::kSettle), it reads on.
    double readsPast() const;
    // Where reading the source must start for the sound of the span, given where the source
    // ends (`end`; none where it does not say): the span's start. A stream whose stamps may be
    // late (DVD LPCM) is held for up to AudioPlacer::kSettle until they pin where it lies; where
    // less than that remains from the span's start to the end, reading starts that long before
    // the end, so that the stamps of the run that reaches the end pin it.
    double readsFrom(std::optional<double> end) const;
    // Ends every stream and the encoder's input. Throws ExportError for a stream whose
    // packets the decoder refused without giving any sound at all.
    void finish();

private:
    struct Track;
    double readsPast(const Track& track) const;
    void take(Track& track);
    void end(Track& track);
    void pump();

    QString m_file; // for messages
    ExportSpan m_span;
    Encode m_encode;
    std::vector<Track> m_tracks;
    std::unique_ptr<AudioMixer> m_mixer;
    FramePtr m_frame;
    FramePtr m_mixed;
};
