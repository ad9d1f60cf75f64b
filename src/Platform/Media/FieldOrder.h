#pragma once

#include "Platform/Media/LibavPtr.h"

#include <optional>

class MediaInput;

// Whether a video's pictures are interlaced, each woven from two fields taken a field's time
// apart (camcorders, broadcast), and which of the two is shown first.
struct FieldOrder {
    bool interlaced = false;
    bool topFirst = false;

    // How the pictures of stream `streamIndex` of `input` are. A stream whose parameters name
    // the order is taken at its word, even where its pictures' flags say otherwise. One whose
    // parameters say nothing (DV, AVI, MPEG-4) is asked its first decoded picture, through a
    // second opening of the file so that `input` stays where it is; progressive when none
    // decodes.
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
