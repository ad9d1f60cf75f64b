#include "Platform/Player/ToneMapper.h"

#include "Platform/Media/HdrSignal.h"
#include "Platform/Threads.h"

#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEncodeSteps = 4096;
// Pictures are mapped in bands of at least this many rows, one a thread.
constexpr int kBandRows = 128;
constexpr int kMostThreads = 4;

// The threads that map all but one band of a picture (the caller maps that one); shared by
// the players, which show one picture at a time.
QThreadPool& helpers()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, kMostThreads - 1));
        return true;
    }();
    (void)sized;
    return pool;
}

// a < b ? b : a and the like, which the compiler turns into vector instructions (the
// standard ones return references, and their branches stay).
float maxOf(float a, float b)
{
    return a < b ? b : a;
}

float clamped(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

} // namespace

const char* const ToneMapper::kSignalFormat = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "x2rgb10le" : "x2rgb10be";

ToneMapper::ToneMapper(const VideoColour& colour)
{
    using namespace HdrSignal;
    const bool hlg = colour.transfer == AVCOL_TRC_ARIB_STD_B67;
    // HLG's screen light is its scene light to the power of the system gamma. BT.2100 raises
    // the luminance, not each component, but zimg (and so ffmpeg) does the latter: the same
    // on greys, and up to 15 levels apart on saturated colours.
    for (int level = 0; level < int(m_light.size()); ++level) {
        const double signal = level / double(m_light.size() - 1);
        m_light[level] = float(hlg ? kHlgPeak / kReferenceWhite * std::pow(hlgScene(signal), kHlgGamma)
                                   : kPqPeak / kReferenceWhite * pqLight(signal));
    }
    // Other primaries than BT.2020 are taken as BT.709's.
    const bool fromBt2020 = colour.primaries == AVCOL_PRI_BT2020;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m_matrix[row][column] = fromBt2020 ? float(kBt2020ToBt709[row][column]) : row == column ? 1.0f : 0.0f;

    // The Möbius curve of ffmpeg's tonemap filter, reaching white at the transfer's peak.
    const double peak = (hlg ? kHlgPeak : kPqPeak) / kReferenceWhite;
    const double j = m_knee;
    const double a = -j * j * (peak - 1) / (j * j - 2 * j + peak);
    const double b = (j * j - 2 * j * peak + peak) / (peak - 1);
    m_a = float(a);
    m_b = float(b);
    m_scale = float((b * b + 2 * b * j + j * j) / (b - a));

    m_encode.resize(kEncodeSteps + 1);
    for (int i = 0; i <= kEncodeSteps; ++i) {
        const double root = double(i) / kEncodeSteps;
        m_encode[i] = std::uint8_t(std::lround(255 * std::pow(root * root, 1 / 2.4)));
    }
}

void ToneMapper::map(QImage& image) const
{
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int width = image.width();
    const int height = image.height();
    const int bands = std::clamp(height / kBandRows, 1, helpers().maxThreadCount() + 1);
    const auto band = [&](int i) {
        const int first = height * i / bands;
        const int end = height * (i + 1) / bands;
        mapRows(bits + first * stride, stride, width, end - first);
    };
    std::vector<QFuture<void>> helping;
    for (int i = 1; i < bands; ++i)
        helping.push_back(Threads::run([&band, i] { band(i); }, &helpers()));
    band(0);
    for (QFuture<void>& future : helping)
        future.waitForFinished();
}

void ToneMapper::mapRows(uchar* rows, qsizetype stride, int width, int height) const
{
    // A row at a time in passes: the table look-ups apart from the arithmetic, which the
    // compiler then does on several pixels at once.
    std::vector<float> channels(size_t(width) * 3);
    std::vector<int> steps(size_t(width) * 3);
    float* const r = channels.data();
    float* const g = r + width;
    float* const b = g + width;
    int* const rStep = steps.data();
    int* const gStep = rStep + width;
    int* const bStep = gStep + width;
    const float m00 = m_matrix[0][0], m01 = m_matrix[0][1], m02 = m_matrix[0][2];
    const float m10 = m_matrix[1][0], m11 = m_matrix[1][1], m12 = m_matrix[1][2];
    const float m20 = m_matrix[2][0], m21 = m_matrix[2][1], m22 = m_matrix[2][2];
    const float knee = m_knee, curveA = m_a, curveB = m_b, curveScale = m_scale;
    for (int y = 0; y < height; ++y) {
        auto* pixel = reinterpret_cast<quint32*>(rows + y * stride);
        for (int x = 0; x < width; ++x) {
            const quint32 signal = pixel[x];
            r[x] = m_light[(signal >> 20) & 1023];
            g[x] = m_light[(signal >> 10) & 1023];
            b[x] = m_light[signal & 1023];
        }
        for (int x = 0; x < width; ++x) {
            const float red = m00 * r[x] + m01 * g[x] + m02 * b[x];
            const float green = m10 * r[x] + m11 * g[x] + m12 * b[x];
            const float blue = m20 * r[x] + m21 * g[x] + m22 * b[x];
            // The brightest component sets the compression, so the hue stays. At the knee
            // the curve is the identity: below it the scale is 1.
            const float brightest = maxOf(maxOf(red, green), maxOf(blue, knee));
            const float scale = curveScale * (brightest + curveA) / ((brightest + curveB) * brightest);
            rStep[x] = int(std::sqrt(clamped(red * scale)) * kEncodeSteps + 0.5f);
            gStep[x] = int(std::sqrt(clamped(green * scale)) * kEncodeSteps + 0.5f);
            bStep[x] = int(std::sqrt(clamped(blue * scale)) * kEncodeSteps + 0.5f);
        }
        for (int x = 0; x < width; ++x)
            pixel[x] = 0xff000000u | quint32(m_encode[rStep[x]]) << 16 | quint32(m_encode[gStep[x]]) << 8
                | m_encode[bStep[x]];
    }
}
