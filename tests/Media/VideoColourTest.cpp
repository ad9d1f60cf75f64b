#include "Platform/Media/VideoColour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr VideoColour kPq { AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_MPEG, AVCOL_PRI_BT2020, AVCOL_TRC_SMPTE2084 };
constexpr VideoColour kHlg { AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_MPEG, AVCOL_PRI_BT2020, AVCOL_TRC_ARIB_STD_B67 };
constexpr VideoColour kSdr { AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, AVCOL_PRI_BT709, AVCOL_TRC_BT709 };

// Greys keep equal components, so one number tells each case.
TEST(VideoColour, SdrGreysLandOnTheReferenceLevels)
{
    struct Case {
        const char* name;
        VideoColour colour;
        double sdr, signal;
    };
    // Graphics white at 203 cd/m2: 58% of the PQ signal, 75% of the HLG signal. An SDR grey
    // giving 100 cd/m2 next to that white, (100 / 203) ^ (1 / 2.4), is PQ's 50.8%.
    const double grey100 = std::pow(100.0 / 203, 1 / 2.4);
    const Case cases[] = {
        { "PQ white", kPq, 1, 0.5806 },
        { "PQ 100 cd/m2", kPq, grey100, 0.5081 },
        { "PQ black", kPq, 0, 0 },
        { "HLG white", kHlg, 1, 0.75 },
        { "HLG black", kHlg, 0, 0 },
        { "SDR unchanged", kSdr, 0.3, 0.3 },
        { "unspecified: SDR", VideoColour {}, 0.7, 0.7 },
    };
    for (const Case& c : cases) {
        const auto out = c.colour.fromSdr({ c.sdr, c.sdr, c.sdr });
        for (double v : out)
            EXPECT_NEAR(v, c.signal, 0.002) << c.name;
    }
}

// A BT.709 red lies inside BT.2020's gamut: in BT.2020 primaries it takes some green and
// blue; in BT.709 primaries it stays a pure red. SDR colours pass untouched.
TEST(VideoColour, ColoursMoveIntoTheOutputsPrimaries)
{
    const auto red2020 = kPq.fromSdr({ 1, 0, 0 });
    EXPECT_GT(red2020[0], red2020[1]);
    EXPECT_GT(red2020[1], red2020[2]);
    EXPECT_GT(red2020[2], 0.1);
    EXPECT_LT(red2020[0], 0.5806); // dimmer than white

    VideoColour pq709 = kPq;
    pq709.primaries = AVCOL_PRI_BT709;
    const auto red709 = pq709.fromSdr({ 1, 0, 0 });
    EXPECT_NEAR(red709[0], 0.5806, 0.002);
    EXPECT_NEAR(red709[1], 0, 1e-5);

    // HLG keeps the hue too: no channel rises above white's 75%.
    const auto redHlg = kHlg.fromSdr({ 1, 0, 0 });
    EXPECT_GT(redHlg[0], redHlg[1]);
    EXPECT_LE(redHlg[0], 0.75);

    const std::array<double, 3> orange { 1, 0.5, 0.1 };
    EXPECT_EQ(kSdr.fromSdr(orange), orange);
}

} // namespace
