#pragma once

#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/MediaError.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class MediaInput;

// Where a file's timestamps start again partway through: recordings joined end to end
// (`cat a.ts b.ts > ab.ts`, as camcorder clips are often joined). libav reads such a file
// as the first recording alone, or with a gap as long as the clocks lie apart, and the player
// cannot seek exactly across the join, so the file is refused rather than followed.
//
// Only containers whose timestamps may be discontinuous (MPEG-TS, MPEG program streams)
// are looked at. One rule (Follower) judges the video's times packet by packet, for a
// sampling of the file and for the reading alike: the later recording's clock lies before
// the earlier one's, or further ahead than any pause in one recording. Within a recording
// decode times given apart from showing times rise. A packet that carries its showing time
// alone (a B-frame's, or every frame's where a muxer leaves decode times out) is decoded at
// least a frame after the one before and shown no earlier: decoding is counted on from the
// latest decode time given by the frames since, so that a later recording is seen also where
// packets carry the times of only some frames (a program stream's). No frame is shown before
// one the decoder has already shown, all but the few it holds back to reorder them, however far
// before the latest showing time (deep B-frames at a low frame rate). A decoder that holds no
// frame back (a codec that reorders none) shows each frame as it decodes it: there a showing
// time is a decode time too, and one that does not rise starts a later recording, however little
// it steps back. Every frame decoded before a keyframe is shown before it: a keyframe shown no
// later than the latest frame starts a later recording once the next packet goes on from it,
// also where that packet could go on from the earlier recording's times. The packets the import
// samples are read as stored, without the keyframe flags a parser sets: those joins are found by
// the reading. The 33-bit clock's wrap is one continuous recording.
struct TimestampReset {
    int64_t bytePosition = 0; // of the first video packet of the later recording
    double step = 0; // from where the earlier one had got to, seconds: negative back, positive ahead

    // A video packet's place in the file and its times, in its stream's ticks.
    struct Stamp {
        int64_t position = -1;
        int64_t decoded = AV_NOPTS_VALUE; // its dts, else its pts
        int64_t shown = AV_NOPTS_VALUE; // its pts, else its dts
        int64_t duration = 0; // 0 when unknown
        // A keyframe's, decoding starting afresh there, that carries a showing time of its own
        // (in a program stream, where libav gives a frame without one the time of another).
        bool key = false;

        static Stamp of(const AVPacket* packet);
        bool timed() const { return decoded != AV_NOPTS_VALUE; }
    };

    // The join in the video stream `streamIndex` of `input`, none when there is none or
    // when `cancelled` answers true meanwhile. The decode times are sampled at a few hundred
    // byte positions spread over the file, more densely towards its start and end; a jump
    // ahead between two samples is narrowed down to two neighbouring packets before it counts.
    // A join that goes back less than the time between two samples may pass unseen in a large
    // file. Reads through a second opening of the file, so that `input` stays where it is.
    static std::optional<TimestampReset> find(
        const MediaInput& input, int streamIndex, const std::function<bool()>& cancelled = {});

    // The failure that refuses the file (MediaError::Kind::joinedRecordings).
    MediaError error() const;

    // Follows the times of one stream's packets in the file's order and tells where a later
    // recording starts. A time that steps back, or jumps ahead, counts only once the next
    // packet goes on from it: one damaged time is no join.
    class Follower {
    public:
        // Of `stream`, whose clock it copies.
        explicit Follower(const AVStream* stream);
        // The stream's next packet (one without a time is passed over). The join, once the
        // packets bear it out.
        std::optional<TimestampReset> follow(const Stamp& stamp);
        // Whether `next` goes on from `from` as the times of one recording do.
        bool goesOn(const Stamp& from, const Stamp& next) const;

    private:
        // Where one recording's times have got to.
        struct Recording {
            int64_t latest = 0; // of any kind
            std::optional<int64_t> latestDecoded; // of those given apart from a showing time
            // The earliest the next packet can be decoded, known from the latest decode time
            // given apart from a showing time and the lengths of the packets since.
            std::optional<int64_t> nextDecoded;
            // Whether packets came since whose decode times are not known: with a showing time
            // alone, or a time that does not go on.
            bool lengthsSince = false;
            // The latest showing times, in order, one more than the decoder holds back: the
            // earliest of them is the latest it has shown.
            std::vector<int64_t> shown;
        };
        struct Unsure {
            Stamp stamp;
            int64_t step = 0;
        };

        // How far `stamp` lies from where `recording` has got to, in ticks, negative back and
        // positive ahead; none where it goes on as times within one recording do: a decode time
        // of its own rises from the latest such one, none comes before decoding has got to where
        // it counts frame lengths, no frame is shown before one the decoder has shown, no keyframe
        // is shown before the latest frame has been, and none lies far ahead.
        std::optional<int64_t> stepFrom(const Recording& recording, const Stamp& stamp) const;
        void take(Recording& recording, const Stamp& stamp) const;
        // Counts the length of `stamp`, whose decode time is not known, to the decoding.
        void passOver(Recording& recording, const Stamp& stamp) const;
        // Whether `stamp` tells when it is decoded: by a decode time given apart from its showing
        // time, or by its showing time where the decoder holds no frame back.
        bool tellsDecoding(const Stamp& stamp) const;
        Recording startingAt(const Stamp& first) const;
        // How long decoding `stamp` takes at least, in ticks.
        int64_t lengthOf(const Stamp& stamp) const;
        int64_t ticks(double seconds) const;

        AVRational m_timeBase;
        int m_wrapBits;
        int64_t m_frame; // the stream's shortest frame, in ticks; 0 when unknown
        size_t m_reorder; // how many frames its decoder holds back to show them in order
        std::optional<Recording> m_recording; // the times as they went on so far
        std::optional<Unsure> m_unsure; // a step back or jump ahead from there, to be borne out
    };
};
