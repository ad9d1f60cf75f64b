#pragma once

#include "Platform/Media/LibavPtr.h"

#include <optional>

class MediaInput;

// Whether a video's pictures are interlaced, each woven from two fields taken a field's time
// apart (camcorders, broadcast), and which of the two is shown first.
struct FieldOrder {
    bool interlaced = false;
    bool topFirst = false;

    // How the pictures of stream `streamIndex` of `input` are. A stream whose parameters say
    // progressive is taken at its word. Any other is asked its first decoded picture, through
    // a second opening of the file so that `input` stays where it is: many say nothing (DV,
    // AVI), and a tag names the order in two ways (FFmpeg writes "tb" for top field first
    // where its H.264 parser reads "tt"). When no picture decodes, the tag decides alone.
    static FieldOrder of(const MediaInput& input, int streamIndex);

    // What a tag or a decoded picture says; none from a tag that says nothing.
    static std::optional<FieldOrder> fromTag(AVFieldOrder tag);
    static FieldOrder fromFrame(const AVFrame* frame);

    // The stream parameter an output of these pictures carries ("tt", "bb" as ffprobe names
    // camcorder footage, or progressive).
    AVFieldOrder tag() const;
    // Marks a picture as holding these fields, for the encoder.
    void mark(AVFrame* frame) const;

    bool operator==(const FieldOrder&) const = default;
};
