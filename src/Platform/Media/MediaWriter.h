#pragma once

#include "Platform/Media/FieldOrder.h"
#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/VideoColour.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Encodes and muxes one output file: a video stream and, optionally, one AAC stream.
// Video and audio may be fed from two different threads; packets meet in the muxer under a
// lock. Every failure throws MediaError with libav's text, or with ours for times the file
// cannot hold, which the muxer would write for readers to refuse.
class MediaWriter {
public:
    struct VideoSettings {
        const char* encoder = "libx264";
        int width = 0;
        int height = 0;
        AVPixelFormat format = AV_PIX_FMT_YUV420P;
        AVRational frameRate { 0, 1 };
        AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
        AVColorRange range = AVCOL_RANGE_MPEG;
        AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
        AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
        uint32_t codecTag = 0; // 0: the muxer's default
        // The pictures' fields, named on the stream; interlaced pictures are coded as such by
        // the encoders that can (x264, ProRes), in the order each frame's flags give.
        FieldOrder fields;
        VideoColour colour() const { return { matrix, range, primaries, transfer }; }
        std::vector<std::pair<std::string, std::string>> options; // private encoder options
    };

    // Creates the container `container` ("mp4", "mov") writing to the local file `path`.
    MediaWriter(const QString& path, const char* container);
    ~MediaWriter();
    MediaWriter(const MediaWriter&) = delete;
    MediaWriter& operator=(const MediaWriter&) = delete;

    // Frames come with their times in `timeBase`.
    void addVideo(const VideoSettings& settings, AVRational timeBase);
    // AAC, 44,100 Hz, stereo, 192 kbit/s. False when the encoder cannot be opened.
    bool addAudio();
    bool hasAudio() const { return bool(m_audio); }

    void writeHeader();
    // A frame to encode.
    void encodeVideo(const AVFrame* frame);
    // Drains the video encoder after the last frame, asking `stop` before each packet;
    // false when it said stop (the file is then incomplete).
    bool flushVideo(const std::function<bool()>& stop);
    void encodeAudio(const AVFrame* frame);
    // Writes the trailer and closes the file.
    void finish();

private:
    // False when `stop` answered true before a packet.
    bool drain(AVCodecContext* encoder, AVStream* stream, const std::function<bool()>& stop = {});
    // Throws MediaError for a packet whose times the file cannot hold, after one of the same
    // stream decoded at `previousDts`.
    void checkTimes(const AVPacket* packet, const AVStream* stream, std::optional<int64_t>& previousDts) const;

    OutputContextPtr m_output;
    CodecContextPtr m_video, m_audio;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    PacketPtr m_videoPacket, m_audioPacket;
    std::optional<int64_t> m_videoDts, m_audioDts; // of the last packet written
    std::mutex m_muxMutex;
    bool m_headerWritten = false;
};
