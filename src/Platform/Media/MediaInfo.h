#pragma once

#include "Platform/Media/VideoColour.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// What a media file holds, as the import step, the editor and the export read it.
// Times are seconds measured from the container's start time.
struct VideoStreamInfo {
    int streamIndex = -1;
    int width = 0; // natural (stored) size
    int height = 0;
    // How to show the picture as players do, from the display matrix: flipped left-right
    // when `mirrored`, then turned clockwise by `quarterTurns` (0 to 3).
    int quarterTurns = 0;
    bool mirrored = false;
    // The shape of a stored pixel, width to height (DV, DVD and HDV store wide pictures in
    // narrow frames); 1:1 when the file says nothing usable.
    int pixelAspectNum = 1;
    int pixelAspectDen = 1;
    double frameRate = 0; // nominal frames per second; 0 when unknown
    VideoColour colour; // as the stream's header tags it
    // The stored size, upright.
    int orientedWidth() const { return quarterTurns % 2 ? height : width; }
    int orientedHeight() const { return quarterTurns % 2 ? width : height; }
    // The picture as it is shown, in square pixels: the stored width stretched by the pixel
    // aspect (to the nearest whole pixel, at least 1), then upright.
    int displayWidth() const { return quarterTurns % 2 ? height : shownStoredWidth(); }
    int displayHeight() const { return quarterTurns % 2 ? shownStoredWidth() : height; }
    bool operator==(const VideoStreamInfo&) const = default;

private:
    int shownStoredWidth() const
    {
        if (width <= 0 || pixelAspectNum == pixelAspectDen || pixelAspectNum <= 0 || pixelAspectDen <= 0)
            return width;
        const double shown = std::round(double(width) * pixelAspectNum / pixelAspectDen);
        return int(std::clamp(shown, 1.0, double(1 << 24)));
    }
};

struct AudioStreamInfo {
    int streamIndex = -1;
    // As the container tells them; 0 when only decoding will (an MPEG-TS whose sound starts
    // later than the probe reads).
    int sampleRate = 0;
    int channels = 0;
    bool decodable = false; // there is a decoder for its codec
    bool operator==(const AudioStreamInfo&) const = default;
};

struct MediaInfo {
    std::optional<double> duration; // none when the file does not say
    std::optional<VideoStreamInfo> video; // the first real video stream (cover art skipped)
    // The audio streams that play with the video, in the file's order: every one, but in a
    // file of several programs only those of the video's program.
    std::vector<AudioStreamInfo> audio;
    bool operator==(const MediaInfo&) const = default;
};
