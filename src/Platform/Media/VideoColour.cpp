#include "Platform/Media/VideoColour.h"

#include "Platform/Media/HdrSignal.h"

#include <algorithm>
#include <cmath>

std::array<double, 3> VideoColour::fromSdr(const std::array<double, 3>& rgb) const
{
    using namespace HdrSignal;
    if (!isHdr())
        return rgb;
    // The light an SDR screen gives (BT.1886 with a black of 0), in the video's primaries.
    std::array<double, 3> light;
    for (int i = 0; i < 3; ++i)
        light[i] = std::pow(std::clamp(rgb[i], 0.0, 1.0), 2.4);
    if (primaries == AVCOL_PRI_BT2020) {
        const std::array<double, 3> in = light;
        for (int i = 0; i < 3; ++i)
            light[i] = kBt709ToBt2020[i][0] * in[0] + kBt709ToBt2020[i][1] * in[1] + kBt709ToBt2020[i][2] * in[2];
    }
    std::array<double, 3> out;
    if (transfer == AVCOL_TRC_SMPTE2084) {
        for (int i = 0; i < 3; ++i)
            out[i] = pqSignal(light[i] * kReferenceWhite / kPqPeak);
        return out;
    }
    // HLG: the display light back through the inverse of its system gamma to scene light.
    for (double& value : light)
        value *= kReferenceWhite / kHlgPeak;
    const double luminance = kBt2020Luma[0] * light[0] + kBt2020Luma[1] * light[1] + kBt2020Luma[2] * light[2];
    const double gain = luminance > 0 ? std::pow(luminance, (1 - kHlgGamma) / kHlgGamma) : 0;
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(hlgSignal(light[i] * gain), 0.0, 1.0);
    return out;
}
