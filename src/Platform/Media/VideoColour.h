#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <array>

// How a video's samples are to be read: the YCbCr matrix and range, and the primaries and
// transfer of the RGB signal behind them.
struct VideoColour {
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    AVColorRange range = AVCOL_RANGE_MPEG;
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;

    // Perceptual quantiser or hybrid log-gamma.
    bool isHdr() const { return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67; }

    // An RGB colour drawn for an SDR screen (BT.709 signal values, 0 to 1) as this video's
    // RGB signal. SDR videos take it as it is; on HDR ones SDR white lands at the reference
    // white of 203 cd/m2 rather than at peak brightness, in the video's primaries.
    std::array<double, 3> fromSdr(const std::array<double, 3>& rgb) const;

    bool operator==(const VideoColour&) const = default;
};
