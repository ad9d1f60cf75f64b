#include "Platform/Media/FieldOrder.h"

#include "Platform/Media/MediaDecoder.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"

namespace {

// How many of the stream's packets the look at its first picture reads at most: well past
// any decoder's delay, and a stream that decodes nothing is not read to its end.
constexpr int kPacketsToFirstPicture = 300;

std::optional<FieldOrder> firstPicture(const QString& path, int streamIndex)
{
    const MediaInput input(path);
    AVFormatContext* fmt = input.context();
    if (streamIndex < 0 || unsigned(streamIndex) >= fmt->nb_streams)
        return std::nullopt;
    MediaDecoder decoder(fmt->streams[streamIndex]);
    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    for (int sent = 0; sent < kPacketsToFirstPicture && input.read(packet.get());) {
        if (packet->stream_index == streamIndex) {
            ++sent;
            decoder.send(packet.get()); // a damaged packet is passed over
        }
        av_packet_unref(packet.get());
        if (decoder.receive(frame.get()))
            return FieldOrder::fromFrame(frame.get());
    }
    decoder.send(nullptr);
    if (decoder.receive(frame.get()))
        return FieldOrder::fromFrame(frame.get());
    return std::nullopt;
}

} // namespace

FieldOrder FieldOrder::of(const MediaInput& input, int streamIndex)
{
    const AVFormatContext* fmt = input.context();
    if (streamIndex < 0 || unsigned(streamIndex) >= fmt->nb_streams)
        return {};
    // A decoded picture's flag follows its fields' numbering, which can contradict the picture
    // timing the tag is read from (x264 through FFmpeg writes such streams), and it is the tag
    // the pictures bear out: where it names the order, it holds.
    if (const std::optional<FieldOrder> tagged = fromTag(fmt->streams[streamIndex]->codecpar->field_order))
        return *tagged;
    try {
        if (const std::optional<FieldOrder> decoded = firstPicture(input.path(), streamIndex))
            return *decoded;
    } catch (const MediaError&) {
    }
    return {};
}

std::optional<FieldOrder> FieldOrder::fromTag(AVFieldOrder tag)
{
    switch (tag) {
    case AV_FIELD_PROGRESSIVE:
        return FieldOrder {};
    // "tb" and "bt" are documented as coded one way and shown the other, yet FFmpeg's own
    // writers use "tb" for pictures whose top field comes first: the first field named is
    // taken as the one shown first.
    case AV_FIELD_TT:
    case AV_FIELD_TB:
        return FieldOrder { .interlaced = true, .topFirst = true };
    case AV_FIELD_BB:
    case AV_FIELD_BT:
        return FieldOrder { .interlaced = true, .topFirst = false };
    default:
        return std::nullopt;
    }
}

FieldOrder FieldOrder::fromFrame(const AVFrame* frame)
{
    const bool interlaced = frame->interlaced_frame != 0;
    return { .interlaced = interlaced, .topFirst = interlaced && frame->top_field_first != 0 };
}

AVFieldOrder FieldOrder::tag() const
{
    if (!interlaced)
        return AV_FIELD_PROGRESSIVE;
    return topFirst ? AV_FIELD_TT : AV_FIELD_BB;
}

void FieldOrder::mark(AVFrame* frame) const
{
    frame->interlaced_frame = interlaced;
    frame->top_field_first = interlaced && topFirst;
}
