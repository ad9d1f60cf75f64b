/*
 * Holds BT.2100's PQ and HLG curves as scalar functions on doubles, with their inputs floored or
 * clamped before pow, log or exp, and the two 3x3 matrices between the BT.709 and BT.2020
 * primaries.
 */
#include "Platform/Media/HdrSignal.h"

#include <algorithm>
#include <cmath>

namespace HdrSignal {

// Each row gives one output channel as a weighted sum of the input's R, G and B; each row sums to
// 1, so white stays white.
const double kBt709ToBt2020[3][3] = {
    { 0.627403895934699, 0.329283038377884, 0.043313065687417 },
    { 0.069097289358232, 0.919540395075459, 0.011362315566309 },
    { 0.016391438875150, 0.088013307877226, 0.895595253247624 },
};

const double kBt2020ToBt709[3][3] = {
    { 1.660491002108434, -0.587641138788550, -0.072849863319885 },
    { -0.124550474521591, 1.132899897125960, -0.008349422604369 },
    { -0.018150763354905, -0.100578898008008, 1.118729661362913 },
};

namespace {

constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
constexpr double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;

} // namespace

double pqSignal(double light)
{
    // Negative light is floored to 0, because pow of a negative base with a fractional exponent
    // gives NaN.
    const double p = std::pow(std::max(0.0, light), m1);
    return std::pow((c1 + c2 * p) / (1 + c3 * p), m2);
}

double pqLight(double signal)
{
    const double p = std::pow(std::clamp(signal, 0.0, 1.0), 1 / m2);
    return std::pow(std::max(0.0, p - c1) / (c2 - c3 * p), 1 / m1);
}

double hlgSignal(double scene)
{
    // At 1/12 the square root gives sqrt(0.25) = 0.5, the point where the log branch takes over.
    if (scene <= 1.0 / 12)
        return std::sqrt(3 * std::max(0.0, scene));
    return a * std::log(12 * scene - b) + c;
}

double hlgScene(double signal)
{
    signal = std::clamp(signal, 0.0, 1.0);
    // A signal of 0.5 gives 0.25 / 3 = 1/12, the same joint as in hlgSignal.
    if (signal <= 0.5)
        return signal * signal / 3;
    return (std::exp((signal - c) / a) + b) / 12;
}

} // namespace HdrSignal
