#include "Platform/Media/VideoColour.h"

#include <algorithm>
#include <cmath>

namespace {

// Graphics white on an HDR screen, in cd/m2; PQ's scale ends at 10,000, and HLG's signal is
// laid out for a screen of 1,000 with a system gamma of 1.2.
constexpr double kReferenceWhite = 203;
constexpr double kPqPeak = 10000;
constexpr double kHlgPeak = 1000;
constexpr double kHlgGamma = 1.2;

// Linear BT.709 RGB to linear BT.2020 RGB.
constexpr double kBt709ToBt2020[3][3] = {
    { 0.627403895934699, 0.329283038377884, 0.043313065687417 },
    { 0.069097289358232, 0.919540395075459, 0.011362315566309 },
    { 0.016391438875150, 0.088013307877226, 0.895595253247624 },
};

double pqSignal(double light) // light as a fraction of the PQ peak
{
    constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
    constexpr double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
    const double p = std::pow(std::max(0.0, light), m1);
    return std::pow((c1 + c2 * p) / (1 + c3 * p), m2);
}

double hlgSignal(double scene) // scene light, 0 to 1
{
    constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;
    if (scene <= 1.0 / 12)
        return std::sqrt(3 * std::max(0.0, scene));
    return a * std::log(12 * scene - b) + c;
}

} // namespace

std::array<double, 3> VideoColour::fromSdr(const std::array<double, 3>& rgb) const
{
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
    const double luminance = 0.2627 * light[0] + 0.6780 * light[1] + 0.0593 * light[2];
    const double gain = luminance > 0 ? std::pow(luminance, (1 - kHlgGamma) / kHlgGamma) : 0;
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(hlgSignal(light[i] * gain), 0.0, 1.0);
    return out;
}
