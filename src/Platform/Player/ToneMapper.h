#pragma once

#include "Platform/Media/VideoColour.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

// Shows a PQ or HLG picture on an SDR screen: the signal's light relative to the reference
// white of 203 cd/m2, moved into BT.709's primaries, its highlights compressed by the Möbius
// curve up to the transfer's peak (light below 30% of white untouched, so mid-tones look as
// on an SDR screen), and written for a BT.1886 screen. That is ffmpeg's
// `zscale=t=linear:npl=203, zscale=p=bt709, tonemap=mobius:desat=0:peak=P,
// zscale=t=bt709`, by tables, on the picture at the size it is shown.
class ToneMapper {
public:
    // `colour` is HDR (VideoColour::isHdr()).
    explicit ToneMapper(const VideoColour& colour);

    // The pixel format of the pictures map() takes, by mpv's name: 10 bits of signal per
    // channel in a 32-bit word (red in bits 20-29, green 10-19, blue 0-9), native order.
    static const char* const kSignalFormat;

    // Replaces, in place, each pixel of `image` (32 bits a pixel) holding the video's
    // signal in kSignalFormat by its SDR colour as QImage::Format_RGB32. Large pictures are
    // split between a few threads.
    void map(QImage& image) const;

private:
    void mapRows(uchar* rows, qsizetype stride, int width, int height) const;

    // Mobius: identity up to m_knee, then (in + m_a) / (in + m_b) * m_scale, reaching 1 at
    // the peak.
    float m_knee = 0.3f;
    float m_a = 0;
    float m_b = 0;
    float m_scale = 1;
    float m_matrix[3][3] {}; // the video's primaries to BT.709's, in linear light
    // Per 10-bit signal level: the screen's light relative to the reference white.
    std::array<float, 1024> m_light {};
    // Light 0 to 1 to 8-bit BT.1886 signal, by the root of the light: even steps of the root
    // keep dark tones as fine as bright ones.
    std::vector<std::uint8_t> m_encode;
};
